// The sound card dialog on the text console, which sets the sound kit up.
#pragma once

void SoundSetupDialog();
