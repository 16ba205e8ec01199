/*
 * Runs the plumofix_hw tool as a separate process and checks its exit status, its stdout and the
 * module files it rewrites. The fixture saves a three-sample song into a temporary folder before
 * each test; most tests run the tool on that path, and those that look at samples load the result
 * and read them back from the fixture's store. The tool rewrites its input in place, so the old
 * bytes have to be taken first, and repeated runs on one path build on each other.
 */
#include "drivers/file_access.h"
#include "drivers/mempool_malloc.h"
#include "fileio/format_registry.h"
#include "fileio/loader_it.h"
#include "fileio/loader_xm.h"
#include "fileio/saver_it.h"
#include "mixer/sample_manager_mempool.h"
#include "song/pattern.h"
#include "song/song.h"
#include "tests/full_run.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ToolRun {
	int status;
	std::string out;
};

// p_shell runs before the tool in the same shell (limits, traps)
ToolRun run_tool(const std::string &p_args, const std::string &p_shell = "") {
	// p_args is pasted into a shell command, so file names that may hold spaces have to come
	// quoted.
	std::string cmd = p_shell + std::string(PLUMOFIX_HW_BIN) + " " + p_args + " 2>/dev/null";
	FILE *p = popen(cmd.c_str(), "r");
	ToolRun r{ -1, "" };
	if (!p)
		return r;
	char buf[512];
	size_t n;
	// Read to the end before pclose: a tool with much to print would otherwise be stopped by a
	// closed pipe.
	while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
		r.out.append(buf, n);
	int st = pclose(p);
	// Only the low eight bits of an exit code survive, so a tool that ends with -1 shows up as
	// 255. The -1 set here for other endings can't be mistaken for an exit code.
	r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
	return r;
}

// The size test comes first because compare throws when its start lies past the end, as it would
// for a text shorter than p_end.
bool ends_with(const std::string &p_text, const std::string &p_end) {
	return p_text.size() >= p_end.size() && p_text.compare(p_text.size() - p_end.size(), p_end.size(), p_end) == 0;
}

std::string file_bytes(const std::string &p_path) {
	std::ifstream f(p_path, std::ios::binary);
	std::stringstream ss;
	ss << f.rdbuf();
	return ss.str();
}

const char *USAGE =
		"Usage: plumofix_hw [flags] file.it|file.xm\n"
		"Valid Flags:\n"
		"\t-a <f>\tAlign Loop Points to N frames (2 to 64)\n"
		"\t-u\tUnroll Ping-Pong Loops.\n"
		"\t-h <hz>\tLimit maximum C5-HZ per sample.\n"
		"\t-b\tBass Boost Samples.\n";

// loop_end is the frame after the loop: the first sample has 1000 frames and loops 200 to 1000,
// which is 800 frames.
struct SampleDesc {
	int frames;
	bool bits16;
	int rate;
	int loop_type, loop_begin, loop_end;
};

// Three samples: a ping-pong loop at 44100 Hz, an unlooped 8-bit one at
// 8363 Hz and a forward loop at 22050 Hz.
const SampleDesc SAMPLE_TABLE[] = {
	{ 1000, true, 44100, 2, 200, 1000 },
	{ 500, false, 8363, 0, 0, 0 },
	{ 10000, true, 22050, 1, 1003, 9003 },
};

// A ramp that climbs 37 per frame and wraps within -10000..9999, so neighbouring frames differ.
// Frame 540 gives 19980 - 10000 = 9980, frame 541 gives 20017 % 20000 - 10000 = -9983.
int value_at(int p_frame) {
	return (p_frame * 37) % 20000 - 10000;
}

// what the store gives back: 8-bit data keeps the high byte
int16_t expected_value(int p_frame, bool p_16bits) {
	int v = value_at(p_frame);
	// Frame 0 is -10000; for 8 bits the shift rounds down to -40 and the result is -10240.
	return (int16_t)(p_16bits ? v : (v >> 8) * 256);
}

// Samples of songs loaded by a test are looked up in store, though the loaders are not handed it.
// Members are destroyed in reverse order, so store goes before pool.
struct ToolTest : ::testing::Test {
	MemPool_Malloc pool;
	SampleManager_MemPool store;
	FileAccess file;
	TempDir temp;
	std::string dir, path;

	void SetUp() override {
		dir = temp.get_path();
		ASSERT_FALSE(dir.empty());
		path = dir + "/song.it";
		write_song(path);
	}

	void write_song(const std::string &p_path) {
		Song song;
		song.set_order(0, 0);
		song.get_pattern(0)->set_note(0, 0, Note(60, 0, 64));
		for (int i = 0; i < 3; i++) {
			const SampleDesc &s = SAMPLE_TABLE[i];
			Sample_ID id = store.create(s.bits16, false, s.frames);
			for (int f = 0; f < s.frames; f++)
				store.set_data(id, f, (int16_t)value_at(f));
			store.set_c5_freq(id, s.rate);
			store.set_loop_begin(id, s.loop_begin);
			store.set_loop_end(id, s.loop_end);
			store.set_loop_type(id, (SampleManager::LoopType)s.loop_type);
			song.get_sample(i)->set_sample_id(id);
			song.get_sample(i)->set_default_volume(64);
			song.get_sample(i)->set_global_volume(64);
		}
		Saver_IT saver(&file);
		ASSERT_EQ(saver.save_song(p_path.c_str(), &song), Saver::SAVE_OK);
	}

	// loads p_path into p_song
	void load(const std::string &p_path, Song &p_song) {
		Loader_IT loader(&file);
		// A failure here leaves only this helper, not the test that called it.
		ASSERT_EQ(loader.load_song(p_path.c_str(), &p_song), Loader::FILE_OK);
	}
	Sample_ID sample(Song &p_song, int p_index) { return p_song.get_sample(p_index)->get_sample_id(); }
};

// The values 1 and 65 lie just outside the 2 to 64 that -a takes. In two cases the path stands
// where the flag's number should be.
TEST_F(ToolTest, UsageAndBadFlags) {
	std::string before = file_bytes(path);
	struct Case {
		std::string args;
	} cases[] = { { "" }, { "-a 1 " + path }, { "-a 65 " + path }, { "-h " + path },
		{ "-a " + path }, { "-h 3 " + path }, { "-h 192001 " + path } };
	for (const Case &c : cases) {
		ToolRun r = run_tool(c.args);
		EXPECT_EQ(r.status, 255) << c.args;
		EXPECT_EQ(r.out, USAGE) << c.args;
	}
	EXPECT_EQ(file_bytes(path), before); // nothing was rewritten
}

TEST_F(ToolTest, LoadErrors) {
	// the loaders' own reports may come first; the error line is the last
	ToolRun r = run_tool(dir + "/missing.it");
	EXPECT_EQ(r.status, 255);
	EXPECT_TRUE(ends_with(r.out, "Error: FILE CAN'T OPEN\n")) << r.out;
	std::ofstream(dir + "/junk.it") << "this is no module at all";
	r = run_tool(dir + "/junk.it");
	EXPECT_EQ(r.status, 255);
	EXPECT_TRUE(ends_with(r.out, "Error: FILE UNRECOGNIZED\n")) << r.out;
}

TEST_F(ToolTest, NoFlagsRewritesWithEverySampleUnchanged) {
	// The three runs share one file, each working on the output of the one before. "-ux" must
	// leave the ping-pong loop of the first sample alone, so it does not count as -u.
	for (const char *flags : { "", "-b ", "-ux " }) {
		ToolRun r = run_tool(flags + path);
		EXPECT_EQ(r.status, 0) << flags;
		Song song;
		load(path, song);
		for (int i = 0; i < 3; i++) {
			Sample_ID id = sample(song, i);
			ASSERT_EQ(store.get_size(id), SAMPLE_TABLE[i].frames) << flags << i;
			EXPECT_EQ(store.get_c5_freq(id), SAMPLE_TABLE[i].rate);
			EXPECT_EQ((int)store.get_loop_type(id), SAMPLE_TABLE[i].loop_type);
			for (int f = 0; f < SAMPLE_TABLE[i].frames; f += 97)
				ASSERT_EQ(store.get_data(id, f), expected_value(f, SAMPLE_TABLE[i].bits16));
		}
	}
}

// Halving 44100 to 22050 halves 1000 frames to 500. 8363 is under the limit and the third sample
// sits exactly on it, so both keep their rate and length.
TEST_F(ToolTest, RateLimitResamplesOnlyFasterSamples) {
	ASSERT_EQ(run_tool("-h 22050 " + path).status, 0);
	Song song;
	load(path, song);
	EXPECT_EQ(store.get_c5_freq(sample(song, 0)), 22050);
	EXPECT_EQ(store.get_size(sample(song, 0)), 500);
	EXPECT_EQ(store.get_c5_freq(sample(song, 1)), 8363);
	EXPECT_EQ(store.get_size(sample(song, 1)), 500);
	EXPECT_EQ(store.get_c5_freq(sample(song, 2)), 22050);
	EXPECT_EQ(store.get_size(sample(song, 2)), 10000);
}

TEST_F(ToolTest, UnrollThenAlign) {
	ASSERT_EQ(run_tool("-u -a 4 " + path).status, 0);
	Song song;
	load(path, song);
	Sample_ID s0 = sample(song, 0);
	EXPECT_EQ(store.get_loop_type(s0), SampleManager::LOOP_FORWARD);
	int lb = store.get_loop_begin(s0), le = store.get_loop_end(s0);
	EXPECT_EQ(lb % 4, 0);
	EXPECT_EQ((le - lb) % 4, 0);
	// An 800-frame loop played out and back without repeating its two turning frames is 800 + 798
	// = 1598 frames. As 1598 % 4 is 2, aligning has to change it; the check accepts a loss of up
	// to 200 frames.
	EXPECT_GE(le - lb, 1598 - 200);
	Sample_ID s2 = sample(song, 2);
	EXPECT_EQ(store.get_loop_begin(s2) % 4, 0);
	EXPECT_EQ((store.get_loop_end(s2) - store.get_loop_begin(s2)) % 4, 0);
	EXPECT_EQ(store.get_size(sample(song, 1)), 500); // no loop, unchanged
}

TEST_F(ToolTest, LastFlagCounts) {
	// 8000 frames of loop fit 8 but not 12: only 12 changes the length
	ASSERT_EQ(run_tool("-a 8 -a 12 " + path).status, 0);
	Song song;
	load(path, song);
	Sample_ID s2 = sample(song, 2);
	// 1003 % 12 is 7 and 8000 % 12 is 8, so the loop as written meets neither check. With 8 in
	// force the length would stay 8000 and fail the second.
	EXPECT_EQ(store.get_loop_begin(s2) % 12, 0);
	EXPECT_EQ((store.get_loop_end(s2) - store.get_loop_begin(s2)) % 12, 0);
}

TEST_F(ToolTest, FormatWithoutSaverIsAnErrorAndLeavesTheFile) {
	std::string other = dir + "/song.s3m";
	// Only the name changes; the bytes are still those of an IT file, so the refusal hangs on the
	// extension.
	ASSERT_EQ(rename(path.c_str(), other.c_str()), 0);
	std::string before = file_bytes(other);
	ToolRun r = run_tool("-u " + other);
	EXPECT_EQ(r.status, 255);
	EXPECT_TRUE(ends_with(r.out, "Error: FILE FORMAT CAN'T BE SAVED\n")) << r.out;
	EXPECT_EQ(file_bytes(other), before);
}

TEST_F(ToolTest, FailedSaveIsAnErrorAndLeavesTheFile) {
	std::string before = file_bytes(path);
	// writes stop at 2 KB (or 4 KB, as the shell counts blocks); the song is
	// larger. The write past the limit fails instead of ending the tool.
	ToolRun r = run_tool("-u " + path, "ulimit -f 4; exec ");
	// exec puts the tool in the shell's place with the limit still in force, so this is the tool's
	// own status.
	EXPECT_EQ(r.status, 255);
	EXPECT_TRUE(ends_with(r.out, "Error: FILE CAN'T SAVE\n")) << r.out;
	EXPECT_EQ(file_bytes(path), before);
	// nothing left behind
	DIR *d = opendir(dir.c_str());
	int entries = 0;
	while (struct dirent *e = readdir(d))
		entries += e->d_name[0] != '.';
	closedir(d);
	EXPECT_EQ(entries, 1);
}

// Running the tool again with the same flags on its own output changes
// nothing: a sample that meets a limit, or a loop already aligned, stays.
TEST_F(ToolTest, RerunsChangeNothing) {
	for (const char *flags : { "", "-h 8000", "-u", "-a 4", "-a 64", "-h 8000 -u -a 4", "-h 4000 -a 16" }) {
		SCOPED_TRACE(flags);
		// Each flag set starts from the fresh song, not from another set's output. With "-h 8000"
		// all three rates, 44100, 8363 and 22050, lie above the limit, so the first run has work
		// to do on every sample.
		write_song(path);
		ASSERT_EQ(run_tool(std::string(flags) + " " + path).status, 0);
		std::string once = file_bytes(path);
		ASSERT_EQ(run_tool(std::string(flags) + " " + path).status, 0);
		EXPECT_TRUE(file_bytes(path) == once);
	}
}

// An XM file with more instruments than a song holds: loaded with a warning,
// and the tool refuses to write it back.
TEST_F(ToolTest, FileThatDoesNotFitIsLeftUnchanged) {
	const int INSTRUMENTS = 128;
	std::string xm("Extended Module: ", 17);
	xm += std::string(20, 'n');
	xm += '\x1A';
	xm += std::string("made by hand        ", 20);
	auto u16 = [&xm](int p_v) { xm += (char)(p_v & 0xFF); xm += (char)(p_v >> 8); };
	auto u32 = [&](int p_v) { u16(p_v & 0xFFFF); u16(p_v >> 16); };
	u16(0x0104);
	// The header size counts its own 4 bytes, eight 16-bit fields and the 256-byte order table: 4
	// + 16 + 256 = 276. Adding or dropping a field means changing it.
	u32(276);
	u16(1); // orders
	u16(0); // restart
	u16(2); // channels
	u16(1); // patterns
	u16(INSTRUMENTS);
	u16(1); // linear
	u16(6);
	u16(125);
	xm += std::string(256, '\0');
	u32(9); // an empty pattern of 64 rows
	xm += '\0';
	u16(64);
	u16(0);
	for (int i = 0; i < INSTRUMENTS; i++) {
		// 4 bytes for this size, 22 for the name, 1 for the type and 2 for the sample count make
		// 29.
		u32(29);
		std::string name = "instrument " + std::to_string(i + 1);
		xm += name + std::string(22 - name.size(), '\0');
		xm += '\0';
		u16(0);
	}
	std::string big = dir + "/big.xm";
	std::ofstream(big, std::ios::binary) << xm;
	ToolRun r = run_tool("-u " + big);
	EXPECT_EQ(r.status, 255);
	EXPECT_NE(r.out.find("Warning: the file holds more than a song can (instruments)"), std::string::npos) << r.out;
	EXPECT_TRUE(ends_with(r.out, "Error: FILE DOES NOT FIT, LEFT UNCHANGED\n")) << r.out;
	EXPECT_TRUE(file_bytes(big) == xm);
}

// The tool's save: a FIFO or folder is refused before anything reads it; a
// link is saved through; the permission bits stay.
TEST_F(ToolTest, SaveTargets) {
	// Opening a FIFO for reading waits until something opens it for writing, so a tool that went
	// that far would hang here.
	std::string fifo = dir + "/pipe.it";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	ASSERT_EQ(mkdir((dir + "/folder.it").c_str(), 0700), 0);
	for (const std::string &target : { fifo, dir + "/folder.it" }) {
		ToolRun r = run_tool(target);
		EXPECT_EQ(r.status, 255);
		EXPECT_EQ(r.out, "Error: FILE CAN'T OPEN\n");
	}
	ASSERT_EQ(chmod(path.c_str(), 0640), 0);
	std::string link = dir + "/link.it";
	ASSERT_EQ(symlink("song.it", link.c_str()), 0);
	EXPECT_EQ(run_tool("-u " + link).status, 0);
	struct stat st;
	// lstat looks at the link itself: had the save put a new file in its place, S_ISLNK would
	// fail.
	ASSERT_EQ(lstat(link.c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	ASSERT_EQ(stat(path.c_str(), &st), 0);
	// The mask drops the file type bits. A newly created file would take its mode from the umask,
	// often 0644, so 0640 shows that the bits were carried over.
	EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Real modules: a run without flags keeps every sample as it was; "-h" leaves
// no rate above the limit; "-u -a 4" leaves no ping-pong loop and only
// aligned loops.
TEST_F(ToolTest, CorpusModules) {
	// One copy of each module that fits goes through three runs in turn: no flags, then "-h
	// 22050", then "-u -a 4" on the already limited file.
	const std::string corpus = std::string(PLUMO_SOURCE_DIR) + "/../shared/modules/";
	std::vector<std::string> files;
	for (const char *sub : { "it", "xm" }) {
		DIR *d = opendir((corpus + sub).c_str());
		if (!d)
			continue;
		while (dirent *e = readdir(d)) {
			std::string name = e->d_name;
			if (ends_with(name, std::string(".") + sub))
				files.push_back(std::string(sub) + "/" + name);
		}
		closedir(d);
	}
	if (files.empty())
		SKIP_UNLESS_FULL_RUN("no corpus");
	// Each load_any call sets this from its loader, so it has to be read before the next load.
	bool fits = true;
	auto load_any = [this, &fits](const std::string &p_path, Song &p_song) {
		if (ends_with(p_path, ".xm")) {
			Loader_XM loader(&file);
			Loader::Error res = loader.load_song(p_path.c_str(), &p_song);
			fits = !loader.get_song_does_not_fit();
			return res;
		}
		Loader_IT loader(&file);
		Loader::Error res = loader.load_song(p_path.c_str(), &p_song);
		fits = !loader.get_song_does_not_fit();
		return res;
	};
	// the samples that hold frames, in slot order (an XM file keeps no empty ones)
	auto samples_with_data = [this](Song &p_song) {
		std::vector<Sample_ID> list;
		for (int i = 0; i < Song::MAX_SAMPLES; i++) {
			Sample_ID id = sample(p_song, i);
			if (!id.is_null() && store.get_size(id) > 0)
				list.push_back(id);
		}
		return list;
	};
	for (const std::string &name : files) {
		bool xm = ends_with(name, ".xm");
		std::string copy = dir + "/" + name.substr(3);
		std::ofstream(copy, std::ios::binary) << file_bytes(corpus + name);
		Song original;
		ASSERT_EQ(load_any(copy, original), Loader::FILE_OK) << name;
		if (!fits) {
			// more than a song holds: refused, the file stays as it was
			ToolRun r = run_tool("'" + copy + "'");
			EXPECT_EQ(r.status, 255) << name;
			EXPECT_TRUE(ends_with(r.out, "Error: FILE DOES NOT FIT, LEFT UNCHANGED\n")) << r.out;
			EXPECT_EQ(file_bytes(copy), file_bytes(corpus + name)) << name;
			continue;
		}

		ASSERT_EQ(run_tool("'" + copy + "'").status, 0) << name;
		{
			Song same;
			ASSERT_EQ(load_any(copy, same), Loader::FILE_OK) << name;
			// Samples are paired by their order, not their slot, because a reloaded XM file may
			// have closed the gaps left by empty slots.
			std::vector<Sample_ID> before = samples_with_data(original), after = samples_with_data(same);
			ASSERT_EQ(after.size(), before.size()) << name;
			for (size_t i = 0; i < before.size(); i++) {
				Sample_ID a = before[i], b = after[i];
				int len = store.get_size(a);
				ASSERT_EQ(store.get_size(b), len) << name << " sample " << i;
				EXPECT_EQ(store.is_16bits(b), store.is_16bits(a)) << name << " sample " << i;
				EXPECT_EQ(store.is_stereo(b), store.is_stereo(a)) << name << " sample " << i;
				EXPECT_EQ(store.get_loop_type(b), store.get_loop_type(a)) << name << " sample " << i;
				EXPECT_EQ(store.get_c5_freq(b), store.get_c5_freq(a)) << name << " sample " << i;
				int channels = store.is_stereo(a) ? 2 : 1;
				for (int f = 0; f < len; f++) {
					for (int c = 0; c < channels; c++)
						ASSERT_EQ(store.get_data(b, f, c), store.get_data(a, f, c)) << name << " sample " << i << " frame " << f;
				}
			}
		}

		ASSERT_EQ(run_tool("-h 22050 '" + copy + "'").status, 0) << name;
		{
			Song limited;
			ASSERT_EQ(load_any(copy, limited), Loader::FILE_OK) << name;
			// An XM file stores a relative note and a finetune instead of a rate in hertz, so the
			// rate read back is rounded. Half a percent of slack takes the limit for those files
			// to 22160.25.
			for (Sample_ID id : samples_with_data(limited))
				EXPECT_LE(store.get_c5_freq(id), xm ? 22050 * 1.005 : 22050) << name;
		}

		ASSERT_EQ(run_tool("-u -a 4 '" + copy + "'").status, 0) << name;
		Song fixed;
		ASSERT_EQ(load_any(copy, fixed), Loader::FILE_OK) << name;
		for (Sample_ID id : samples_with_data(fixed)) {
			int lt = store.get_loop_type(id);
			int lb = store.get_loop_begin(id), le = store.get_loop_end(id);
			if (lt == SampleManager::LOOP_NONE || lb >= le)
				continue;
			EXPECT_NE(lt, SampleManager::LOOP_PING_PONG) << name << " loop " << lb << ".." << le;
			EXPECT_EQ(lb % 4, 0) << name << " loop " << lb << ".." << le;
			EXPECT_EQ((le - lb) % 4, 0) << name << " loop " << lb << ".." << le;
		}
	}
}

} // namespace
