#include "fixtool/fix_options.h"

#include <cstdio>
#include <cstring>

namespace {

// Leading decimal digits; anything else reads as 0. Saturates instead of overflowing.
int read_value(const char *p_word) {
	long long v = 0;
	for (const char *c = p_word; *c >= '0' && *c <= '9'; c++) {
		v = v * 10 + (*c - '0');
		if (v > 1000000000)
			v = 1000000000;
	}
	return (int)v;
}

} // namespace

bool FixOptions::parse(int p_argc, const char *const *p_argv) {
	*this = FixOptions();
	int last = p_argc - 1; // the file
	for (int i = 1; i < last; i++) {
		const char *w = p_argv[i];
		if (strcmp(w, "-u") == 0) {
			unroll = true;
		} else if (strcmp(w, "-a") == 0 || strcmp(w, "-h") == 0) {
			if (i + 1 >= last)
				return false; // the value word is missing
			int v = read_value(p_argv[++i]);
			if (w[1] == 'a') {
				if (v < 2 || v > 64)
					return false;
				align = v;
			} else {
				if (v < 4 || v > 192000)
					return false;
				max_rate = v;
			}
		}
		// every other word, "-b" included, is ignored
	}
	return true;
}

void print_fix_usage() {
	puts("Usage: plumofix_hw [flags] file.it|file.xm");
	puts("Valid Flags:");
	puts("\t-a <f>\tAlign Loop Points to N frames (2 to 64)");
	puts("\t-u\tUnroll Ping-Pong Loops.");
	puts("\t-h <hz>\tLimit maximum C5-HZ per sample.");
	puts("\t-b\tBass Boost Samples.");
}
