// The picture file read as the intro reads it: opened, the opening picture read and
// decoded, the seek, the other four, closed.
#pragma once

// False when the file cannot be opened; a short read is fatal, as in the intro.
bool ReadPictureFileAsTheIntroDoes();
