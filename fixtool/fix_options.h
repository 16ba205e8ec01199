#ifndef FIX_OPTIONS_H
#define FIX_OPTIONS_H

// The flags of the hardware-fix tool, read from the words between the
// program name and the file.
struct FixOptions {
	int align = 0; // -a N: loop granularity, 0 = off
	bool unroll = false; // -u
	int max_rate = 0; // -h HZ: highest C-5 rate, 0 = off

	// false for a missing value word or a value out of its range
	bool parse(int p_argc, const char *const *p_argv);
};

void print_fix_usage();

#endif
