/*
 * Defines the display interface's virtual destructor, which does nothing itself.
 */
#include "interface/tracker_display.h"

TrackerDisplay::~TrackerDisplay() {
}
