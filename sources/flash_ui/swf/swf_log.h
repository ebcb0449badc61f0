// The kit's log callback: the program may route the kit's messages (error flag, text) to its own log.
// Without one, errors go to the game's debug log.
#pragma once

namespace gameswf {
using log_callback_fn = void (*)(bool error, const char* message);
void register_log_callback(log_callback_fn callback);
}  // namespace gameswf
