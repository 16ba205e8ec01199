#ifndef TESTS_FILEIO_LOADED_SONG_CHECK_H
#define TESTS_FILEIO_LOADED_SONG_CHECK_H

class Song;
class SampleManager;

// What a load that succeeded leaves: every cell field inside its range,
// every sample's loop inside its frames and its peak overview current
// (gtest assertions).
void expect_loaded_song_sane(Song &p_song, SampleManager *p_store);

#endif
