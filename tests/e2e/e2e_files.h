#ifndef TESTS_E2E_E2E_FILES_H
#define TESTS_E2E_E2E_FILES_H

// Readers of what the tracker writes, and the song fixture; each prints to
// standard output and returns the exit status of the probe.
int print_song(const char *p_path);
int print_it_header(const char *p_path);
int print_wav(const char *p_path);
int print_sample(const char *p_path);
int print_instrument(const char *p_path);
int write_fixture(const char *p_path);
// a 16-bit mono WAV file of a triangle wave
int write_wav_fixture(const char *p_path, int p_frames, int p_rate);

#endif
