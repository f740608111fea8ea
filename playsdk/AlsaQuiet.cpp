/*
 * Installs an empty ALSA error handler for the whole process, once, however many threads ask for
 * it.
 */
#include "AlsaQuiet.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace playsdk {

namespace {
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void SilenceAlsaErrors() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&IgnoreAlsaError); });
}

}  // namespace playsdk
