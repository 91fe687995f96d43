// The sound setup dialog's texts as the console shows them, with "\n" for a line end:
// each menu up to its prompt, and the yes/no prompts.
#pragma once

#include <string>

namespace dialog_text {

// The texts are compared character for character, so the leading line end and the space before the
// title's line end must stay.
inline const std::string kCardMenu =
    "\n"
    "Select Your Sound Card \n"
    " 1 - Gravis Ultrasound Classic/Max/P&P\n"
    " 2 -                Pro Audio Spectrum\n"
    " 3 -              Windows Sound System\n"
    " 4 -           Creative Sound Averager\n"
    " 5 -                          No Sound\n"
    "any-                        AUTODETECT\n"
    "Option: ";

// The "any-" line names what any key other than the listed digits chooses.
inline const std::string kRateMenu =
    "Select Mixing Rate\n"
    " 1 - 8000  Hz\n"
    " 2 - 12000 Hz\n"
    " 3 - 22050 Hz\n"
    " 4 - 32000 Hz\n"
    " 5 - 44100 Hz\n"
    "any- 22050 Hz\n"
    "Choose: ";

// Yes/no prompts have no line end: the answer is typed on the same line.
inline const std::string kSurround = "Use surround sound technology (y/N)? ";
inline const std::string kSixteenBit = "Use 16 bit output (y/N)? ";
inline const std::string kDefaults = "Use default PORT,IRQ,DMA (y/N)? ";

inline const std::string kPortMenu =
    "Select PORT for playback : \n"
    " 1 - 210h\n"
    " 2 - 220h\n"
    " 3 - 230h\n"
    " 4 - 240h\n"
    " 5 - 250h\n"
    " 6 - 530h\n"
    " 7 - 604h\n"
    " 8 - E80h\n"
    "any- 220h\n"
    "Choose: ";

// This menu's prompt is "Choose :", with the space before the colon, and must be kept so to match
// what the console shows.
inline const std::string kIrqMenu =
    "Your Card IRQ Number\n"
    " 1 - 5  IRQ\n"
    " 2 - 7  IRQ\n"
    " 3 - 9  IRQ\n"
    " 4 - 10 IRQ\n"
    " 5 - 11 IRQ\n"
    " 6 - 12 IRQ\n"
    " 7 - 13 IRQ\n"
    " 8 - 14 IRQ\n"
    "any- 5  IRQ\n"
    "Choose :";

// The last menu of the dialog; like the others it ends at its prompt, with no line end after it.
inline const std::string kDmaMenu =
    "Select DMA for playback\n"
    " 1 - 0 DMA\n"
    " 2 - 1 DMA\n"
    " 3 - 2 DMA\n"
    " 4 - 3 DMA\n"
    " 5 - 5 DMA\n"
    " 6 - 6 DMA\n"
    " 7 - 7 DMA\n"
    " 8 - 8 DMA\n"
    "any- 1 DMA\n"
    "Choose: ";

}  // namespace dialog_text
