// The third scene: a picture that condenses out of sprayed points.
#pragma once

void RunPictureSprayScene();
