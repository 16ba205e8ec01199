#ifndef INTERFACE_MIX_RATES_H
#define INTERFACE_MIX_RATES_H

// The mixing rates in Hz that the rate lists offer, lowest first. A list
// leaves out those its output cannot take; any other rate can be typed.
constexpr int MIX_RATE_CHOICES[] = { 4096, 8192, 11025, 22050, 44100, 48000, 96000, 192000 };

#endif
