// The second scene: a disk of coloured noise that melts, under a picture.
#pragma once

void RunMeltingDiskScene();
