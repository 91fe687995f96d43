// Small S3M modules that tests write themselves with the music generator's own S3M
// writer: one square-wave instrument on two channels, cells set row by row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module.h"

// A module of `patternCount` empty patterns, no orders yet, at the given pace.
music::Module SquareWaveModule(uint8_t speed, uint8_t tempo, int patternCount);

// The note C-5 with the square wave on channel 0 at a row.
void PutNote(music::Pattern& pattern, int row);
// An effect on channel 1 at a row: 'B' jumps to a position, 'C' breaks to a row.
void PutEffect(music::Pattern& pattern, int row, char command, uint8_t info);

std::vector<uint8_t> EncodeS3m(const music::Module& module);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
