/*
 * Checks how configuration text becomes section and entry signals, and which bytes a save leaves
 * on disk. For reading, a recorder is connected to a ConfigFile before load and its list of events
 * is compared with the expected one. For writing, SectionOwner objects answer the save request
 * with their section and entries. Both load and save return true on failure, which is why the
 * successful calls stand in EXPECT_FALSE. The FileAccess is handed in by pointer, is declared
 * before the ConfigFile that uses it and has to be closed again after each call. Cases that could
 * hang or need a process limit run in a child process.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <filesystem>

#include "drivers/file_access.h"
#include "drivers/safe_file_writer.h"
#include "interface/config_file.h"
#include "tests/interface/config_recorder.h"
#include "tests/hostile_files.h"
#include "tests/temp_dir.h"

namespace {

using Events = std::vector<std::string>;

// Writes the bytes to a file in a temporary folder, loads it once and returns the signals in the
// order they came. The recorder must exist before load, since signals sent earlier would be lost.
// Used only for input that loads; a refused file fails the first check.
Events read_events(const std::string &p_bytes) {
	TempDir dir;
	dir.write("plumo.cfg", p_bytes);
	FileAccess file;
	ConfigFile config(&file);
	ConfigRecorder rec(&config);
	config.set_path(text_of(dir.file("plumo.cfg")));
	EXPECT_FALSE(config.load());
	EXPECT_FALSE(file.is_open());
	return rec.events;
}

struct ReadCase {
	const char *what;
	// A std::string and not a C string, because one case carries a zero byte in the middle.
	std::string bytes;
	Events events;
};

TEST(ConfigFileRead, LinesGiveTheirSignals) {
	const std::string ue = "\xc3\xbc"; // u with diaeresis in UTF-8
	// The end of a section is signalled when the next section line arrives and the current name is
	// not empty. The last section therefore gets no "end", only "finished". In the zero byte case
	// the length 20 is given because a plain literal would stop at the first zero; it also takes
	// in the literal's own closing zero, which makes a last line that gives no event.
	const std::vector<ReadCase> cases = {
		{ "blanks around key and value, comment after",
				"[SoftwareMixer]\n  volume_ramp =  true  ; keep it\n",
				{ "begin SoftwareMixer", "entry SoftwareMixer|volume_ramp|true", "finished" } },
		{ "first = splits; lines starting with = or without = give nothing",
				"[S]\na=b=c\n=x\nnokey\n",
				{ "begin S", "entry S|a|b=c", "finished" } },
		{ "blank and comment-only lines skipped, empty value kept",
				"[S]\n    \n; only a comment\n\t\nk=\n",
				{ "begin S", "entry S|k|", "finished" } },
		{ "blanks inside the brackets stay",
				"[ A ]\nk=1\n",
				{ "begin  A ", "entry  A |k|1", "finished" } },
		{ "keys and values with blanks inside",
				"[KeyBindings]\nCursor - Move Up = 186 ; Up\nsong path=/tmp/my songs\n",
				{ "begin KeyBindings", "entry KeyBindings|Cursor - Move Up|186", "entry KeyBindings|song path|/tmp/my songs", "finished" } },
		{ "a section ends only at the next section line",
				"[A]\nk=1\n[B]\nk=2\n",
				{ "begin A", "entry A|k|1", "end A", "begin B", "entry B|k|2", "finished" } },
		{ "[] makes the current section empty: no end for it",
				"[A]\n[]\n[B]\n",
				{ "begin A", "end A", "begin ", "begin B", "finished" } },
		{ "a bracket line loses its last character whatever it is",
				"[Name\n[\n",
				{ "begin Nam", "end Nam", "begin ", "finished" } },
		{ "entries before the first section have an empty section",
				"top=1\n[A]\n",
				{ "entry |top|1", "begin A", "finished" } },
		{ "CR LF reads as LF, a lone CR disappears",
				"[A]\r\nk=1\r\nv=a\rb\r\n",
				{ "begin A", "entry A|k|1", "entry A|v|ab", "finished" } },
		{ "a zero byte ends the text of its line",
				std::string("[A]\nk=v\0junk=2\nn=3\n", 20),
				{ "begin A", "entry A|k|v", "entry A|n|3", "finished" } },
		{ "the last line without line feed is read",
				"[A]\nk=1\nlast=2",
				{ "begin A", "entry A|k|1", "entry A|last|2", "finished" } },
		{ "a last section line without line feed begins its section",
				"[A]\nk=1\n[B]",
				{ "begin A", "entry A|k|1", "end A", "begin B", "finished" } },
		{ "UTF-8 in section, key and value",
				"[Default Paths]\nsongs=/home/j" + ue + "rgen/M" + ue + "sik\nt" + ue + "=\xe2\x82\xac\n",
				{ "begin Default Paths", "entry Default Paths|songs|/home/j" + ue + "rgen/M" + ue + "sik",
						"entry Default Paths|t" + ue + "|\xe2\x82\xac", "finished" } },
		{ "bytes that are no UTF-8 read one character per byte",
				"[A]\nname=M\xfcsik\n",
				{ "begin A", "entry A|name|M" + ue + "sik", "finished" } },
		{ "characters above 127 are never trimmed",
				"[A]\nk=" + ue + " \n",
				{ "begin A", "entry A|k|" + ue, "finished" } },
		{ "duplicates delivered in file order, no case folding",
				"[a]\nK=1\nK=2\nk=3\n",
				{ "begin a", "entry a|K|1", "entry a|K|2", "entry a|k|3", "finished" } },
		{ "an empty file only finishes", "", { "finished" } },
	};
	for (const ReadCase &c : cases) {
		// Adds the case's description to a failure message, as all cases share the one comparison
		// below.
		SCOPED_TRACE(c.what);
		EXPECT_EQ(read_events(c.bytes), c.events);
	}
}

TEST(ConfigFileRead, OverlongLineIsCutAndReadingGoesOn) {
	// A line keeps at most 511 bytes: "k=" takes 2, which leaves 509 of the 700 x. The rest of the
	// line is dropped and not read as a line of its own.
	std::string longline = "k=" + std::string(700, 'x');
	// a two-byte character standing across the cut is not split into junk
	std::string across = "u=" + std::string(508, 'y') + "\xc3\xbc" + "zz";
	// In the second line "u=" and 508 y fill 510 bytes, so the two-byte character would need bytes
	// 511 and 512. It is left out whole, and the value is the 508 y alone.
	Events ev = read_events("[A]\n" + longline + "\n" + across + "\nnext=1\n");
	// An ASSERT, because the lines below index into the list. The five events are begin, three
	// entries and finished.
	ASSERT_EQ(ev.size(), 5u);
	EXPECT_EQ(ev[1], "entry A|k|" + std::string(509, 'x'));
	EXPECT_EQ(ev[2], "entry A|u|" + std::string(508, 'y'));
	EXPECT_EQ(ev[3], "entry A|next|1");
}

TEST(ConfigFileRead, MissingFileOrEmptyPathEmitNothing) {
	TempDir dir;
	FileAccess file;
	ConfigFile config(&file);
	ConfigRecorder rec(&config);
	EXPECT_TRUE(config.load()); // empty path
	config.set_path(text_of(dir.file("absent.cfg")));
	EXPECT_TRUE(config.load());
	// Not even "finished" is sent when nothing could be read.
	EXPECT_TRUE(rec.events.empty());
	EXPECT_FALSE(file.is_open());
}

// A plumo.cfg, skin.cfg or font description that is a FIFO or a link to
// /dev/zero once hung the start for ever: now it reads as a missing file.
TEST(ConfigFileRead, AFifoOrDeviceReadsAsAMissingFile) {
	HostileFiles files;
	for (const std::string &p : files.refused()) {
		SCOPED_TRACE(p);
		// The checks come back as exit codes, since a failed EXPECT in the child would be recorded
		// only in the child's memory. 0 is success, 1 a load that succeeded, sent events or left
		// the file open, and 2 a missing message. A child killed after 10 seconds gives -1.
		int status = run_within(10, [&]() {
			FileAccess file;
			ConfigFile config(&file);
			ConfigRecorder rec(&config);
			config.set_path(text_of(p));
			testing::internal::CaptureStdout();
			bool failed = config.load();
			std::string out = testing::internal::GetCapturedStdout();
			if (!failed || !rec.events.empty() || file.is_open())
				return 1;
			return out.find("Not read: " + p + " is no regular file") == std::string::npos ? 2 : 0;
		});
		EXPECT_EQ(status, 0);
	}
}

// A file longer than the limit is refused whole, as a missing one is.
TEST(ConfigFileRead, AFileLongerThanTheLimitIsNotRead) {
	TempDir dir;
	FileAccess file;
	ConfigFile config(&file);
	ConfigRecorder rec(&config);
	config.set_path(text_of(dir.file("plumo.cfg")));
	EXPECT_EQ((uint32_t)ConfigFile::TEXT_FILE_MAX, 1u << 20);

	const std::string section = "[A]\nk=1\n"; // 8 bytes
	dir.write("plumo.cfg", section);
	// The limit is inclusive: 8 bytes pass a limit of 8 and are refused at 7.
	config.set_size_limit(8);
	EXPECT_FALSE(config.load());
	EXPECT_EQ(rec.events, Events({ "begin A", "entry A|k|1", "finished" }));

	// The recorder only appends, so the events of the first load must go before the next check.
	rec.events.clear();
	config.set_size_limit(7);
	testing::internal::CaptureStdout();
	EXPECT_TRUE(config.load());
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(rec.events.empty());
	EXPECT_FALSE(file.is_open());
	EXPECT_NE(out.find("is larger than 7 bytes"), std::string::npos) << out;

	// the configuration's own limit: a megabyte of comment lines and one more byte
	config.set_size_limit(ConfigFile::TEXT_FILE_MAX);
	// The filler is 1048576 - 8 semicolons, which makes the file exactly as long as the limit. One
	// more semicolon below takes it over.
	std::string big = section + std::string(ConfigFile::TEXT_FILE_MAX - section.size(), ';');
	dir.write("plumo.cfg", big);
	EXPECT_FALSE(config.load());
	dir.write("plumo.cfg", big + ";");
	testing::internal::CaptureStdout();
	EXPECT_TRUE(config.load());
	testing::internal::GetCapturedStdout();
}

// An owner of settings that writes one section when asked.
class SectionOwner : public GUI::SignalTarget {
public:
	ConfigApi *config;
	std::string name;
	// Each inner vector must hold exactly these three texts, as on_save indexes them without a
	// check. An empty comment writes no "; " part.
	std::vector<std::vector<std::string> > entries; // key, value, comment

	// Called from within save, while the file is open. The section line has to be written before
	// its entries, as an entry carries no section name of its own.
	void on_save() {
		config->write_section(text_of(name));
		for (const auto &e : entries)
			config->write_entry(text_of(e[0]), text_of(e[1]), text_of(e[2]));
	}

	// Connecting happens here, so the order in which owners are built is the order of their
	// sections in the file.
	SectionOwner(ConfigApi *p_config, const std::string &p_name, std::vector<std::vector<std::string> > p_entries) :
			config(p_config), name(p_name), entries(p_entries) {
		config->save_requested_signal.connect(this, &SectionOwner::on_save);
	}
};

TEST(ConfigFileWrite, ExactBytesOfASection) {
	TempDir dir;
	FileAccess file;
	ConfigFile config(&file);
	SectionOwner owner(&config, "X", { { "a", "1", "" }, { "b", "2", "hint" } });
	config.set_path(text_of(dir.file("plumo.cfg")));
	testing::internal::CaptureStdout();
	EXPECT_FALSE(config.save());
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out, "saving config to: " + dir.file("plumo.cfg") + "\n");
	// A section has an empty line before and after its name. The blank behind each value belongs
	// to the format and is trimmed again when the file is read.
	EXPECT_EQ(dir.read("plumo.cfg"), "\n[X]\n\na=1 \nb=2 ; hint\n");
	EXPECT_FALSE(file.is_open());
}

TEST(ConfigFileWrite, SectionsInConnectionOrderAndRoundTrip) {
	const std::string ue = "\xc3\xbc";
	TempDir dir;
	FileAccess file;
	ConfigFile config(&file);
	SectionOwner sound(&config, "SoundDriver", { { "driver", "SDL Audio", "" }, { "enabled", "true", "" } });
	SectionOwner mixer(&config, "SoftwareMixer", { { "interpolation", "1", "" }, { "total_volume", "127", "" } });
	SectionOwner keys(&config, "KeyBindings", { { "Cursor - Move Up", "186", "Up" }, { "t" + ue + "r", "8", "Space" } });
	SectionOwner iface(&config, "Interface", { { "theme", "Pl" + ue + "mo \xe2\x82\xac", "" } });
	SectionOwner paths(&config, "Default Paths", { { "songs", "/home/j" + ue + "rgen/songs", "" }, { "samples", "", "" } });
	config.set_path(text_of(dir.file("plumo.cfg")));
	testing::internal::CaptureStdout();
	ASSERT_FALSE(config.save());
	testing::internal::GetCapturedStdout();

	// A second ConfigFile with its own FileAccess reads the file, so nothing remembered by the
	// writing one can hide an error.
	FileAccess file2;
	ConfigFile reread(&file2);
	ConfigRecorder rec(&reread);
	reread.set_path(config.get_path());
	ASSERT_FALSE(reread.load());

	Events expected;
	std::string previous;
	// Rebuilds the event list from the owners themselves. An "end" goes before every "begin" but
	// the first, and the last section gets none. Entry comments are left out because reading drops
	// them.
	for (SectionOwner *o : { &sound, &mixer, &keys, &iface, &paths }) {
		if (!previous.empty())
			expected.push_back("end " + previous);
		expected.push_back("begin " + o->name);
		for (const auto &e : o->entries)
			expected.push_back("entry " + o->name + "|" + e[0] + "|" + e[1]);
		previous = o->name;
	}
	expected.push_back("finished");
	EXPECT_EQ(rec.events, expected);
}

TEST(ConfigFileWrite, EmptyPathPrintsAndFails) {
	FileAccess file;
	ConfigFile config(&file);
	testing::internal::CaptureStdout();
	EXPECT_TRUE(config.save());
	// The message is printed before the path turns out to be unusable, so it ends after the colon.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "saving config to: \n");
}

// Both write calls are meant to run inside save. Called on their own they find the file closed and
// report the failed condition with its source file on standard output.
TEST(ConfigFileWrite, WritingWithoutOpenFileReports) {
	FileAccess file;
	ConfigFile config(&file);
	testing::internal::CaptureStdout();
	config.write_section("A");
	config.write_entry("k", "v", "");
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("COND FAILED: !file->is_open()"), std::string::npos) << out;
	EXPECT_NE(out.find("interface/config_file"), std::string::npos) << out;
}

TEST(ConfigFileWrite, UnwritableTargetReportsFailure) {
	TempDir dir;
	FileAccess file;
	ConfigFile config(&file);
	SectionOwner owner(&config, "X", { { "a", "1", "" } });
	testing::internal::CaptureStdout();
	config.set_path(text_of(dir.file("no/such/folder/plumo.cfg")));
	EXPECT_TRUE(config.save());
	// a device that takes no bytes: every write fails
	config.set_path("/dev/full");
	EXPECT_TRUE(config.save());
	testing::internal::GetCapturedStdout();
	// The path that cannot be opened and the device that refuses bytes must both leave the
	// FileAccess closed.
	EXPECT_FALSE(file.is_open());
}

// Saves p_entries entries in a child process whose files may not grow past
// p_limit bytes, as on a full disk; the exit code is save's result.
int save_with_size_limit(const std::string &p_path, int p_entries, rlim_t p_limit) {
	// The limit is set in a child because it holds for the whole process and would otherwise hit
	// all later tests.
	pid_t pid = fork();
	if (pid == 0) {
		// Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the
		// signal ignored the write itself fails and save can report it.
		SafeFileWriter::ignore_file_size_signal(); // as both programs do
		struct rlimit lim = { p_limit, p_limit };
		setrlimit(RLIMIT_FSIZE, &lim);
		std::vector<std::vector<std::string> > entries;
		for (int i = 0; i < p_entries; i++)
			entries.push_back({ "key" + std::to_string(i), std::string(40, 'v'), "" });
		FileAccess file;
		ConfigFile config(&file);
		SectionOwner owner(&config, "Big", entries);
		config.set_path(text_of(p_path));
		// _exit skips the exit handlers and output buffers copied from the parent. A child that
		// died from a signal gives -1 below and is not mistaken for a failed save, which is 1.
		_exit(config.save() ? 1 : 0);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConfigFileWrite, FailedSaveKeepsTheOldFile) {
	TempDir dir;
	const std::string old = "\n[Interface]\n\ntheme=Plumoness \n";
	dir.write("plumo.cfg", old);
	// Lists the whole folder, so a temporary file left behind by a failed save would show up
	// beside plumo.cfg.
	auto names = [&]() {
		std::vector<std::string> out;
		for (const auto &e : std::filesystem::directory_iterator(dir.get_path()))
			out.push_back(e.path().filename().string());
		return out;
	};
	// An entry takes 47 to 50 bytes. 200 of them make 9698 bytes with the section line, well over
	// the limit of 4096.
	for (int entries : { 200, 5000 }) { // failing in the buffer's flush and in a write
		SCOPED_TRACE(entries);
		EXPECT_EQ(save_with_size_limit(dir.file("plumo.cfg"), entries, 4096), 1);
		EXPECT_EQ(dir.read("plumo.cfg"), old);
		EXPECT_EQ(names(), std::vector<std::string>({ "plumo.cfg" }));
	}
	// under the limit the new file replaces the old one
	EXPECT_EQ(save_with_size_limit(dir.file("plumo.cfg"), 10, 4096), 0);
	EXPECT_EQ(dir.read("plumo.cfg").substr(0, 11), "\n[Big]\n\nkey");
	EXPECT_EQ(names(), std::vector<std::string>({ "plumo.cfg" }));
}

} // namespace
