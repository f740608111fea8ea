#pragma once
// ALSA writes its own complaints to stderr; a machine without a sound card is normal for us.

namespace playsdk {
void SilenceAlsaErrors();
}
