// Helper of the end-to-end scripts: prints where the tracker's controls are
// at its window size (the main window built on an offscreen painter, driven
// as a user would, as the tracker lays it out with the same theme), reads
// the files the tracker writes with the engine's loaders or byte readers,
// and writes small song fixtures with the engine's saver.
//
// usage:
//   e2e_probe layout [THEME [instrument-load]]
//                                targets "name x y w h", values "value name n",
//                                colours "color name r g b"; run it in the
//                                folder the tracker runs in (./skins)
//   e2e_probe song FILE          song name, tempo, speed, orders and cells
//   e2e_probe it-header FILE     name, tempo and message bytes of an IT file
//   e2e_probe wav FILE           WAV header fields and data length
//   e2e_probe sample FILE        length, rate and format of a sample file
//   e2e_probe instrument FILE    name and envelope nodes of an instrument file
//   e2e_probe wav-fixture FILE FRAMES RATE   a 16-bit mono WAV file
//   e2e_probe fixture FILE       a small IT song with notes and volumes
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/e2e/e2e_files.h"
#include "tests/e2e/e2e_layout.h"

int main(int argc, char *argv[]) {

	std::string command = argc > 1 ? argv[1] : "";
	const char *arg = argc > 2 ? argv[2] : nullptr;
	if (command == "layout")
		return print_layout(arg ? arg : "Plumoness", argc > 3 ? argv[3] : nullptr);
	if (!arg) {
		fprintf(stderr, "usage: e2e_probe layout [THEME] | song|it-header|wav|sample|instrument|fixture FILE\n");
		return 2;
	}
	if (command == "song")
		return print_song(arg);
	if (command == "it-header")
		return print_it_header(arg);
	if (command == "wav")
		return print_wav(arg);
	if (command == "sample")
		return print_sample(arg);
	if (command == "instrument")
		return print_instrument(arg);
	if (command == "wav-fixture" && argc > 4)
		return write_wav_fixture(arg, atoi(argv[3]), atoi(argv[4]));
	if (command == "fixture")
		return write_fixture(arg);
	fprintf(stderr, "unknown command %s\n", command.c_str());
	return 2;
}
