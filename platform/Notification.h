// Notification: a signal that delivers in the order its callbacks were connected, for the UI
// widgets' change notifications and the wallpaper host's reports (Signal delivers most recent
// first). The same mechanism as Signal, so the re-entrancy table of Signal.h holds for it too.
#pragma once

#include "platform/Signal.h"
