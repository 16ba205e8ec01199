#ifndef SONG_FINGERPRINT_H
#define SONG_FINGERPRINT_H

#include <cstdint>

class Song;

// A 64-bit digest of everything a song holds: the order list, the patterns,
// the samples with their data, the instruments with their envelopes, the
// name, the message, the variables and the channel and effect settings.
// The same content gives the same value; a change of any one field always
// gives another, several changes almost surely do. Main thread only (edits
// happen there too).
uint64_t song_fingerprint(const Song &p_song);

#endif
