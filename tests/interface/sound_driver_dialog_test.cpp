#include <gtest/gtest.h>

#include <string>

#include "gui/base/keyboard.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/message_box.h"
#include "interface/sound_driver_dialog.h"
#include "core/sound_driver_manager.h"
#include "tests/fake_sound_driver.h"
#include "tests/interface/dialog_bench.h"

namespace {

std::string text(const GUI::String &p_text) {
	return p_text.utf8().get_data();
}

// Two drivers, registered for one test (a driver leaves the registry when
// it goes), driver 0 current and stopped, the record at its defaults.
struct SoundDriverDialogTest : public ::testing::Test {
	FakeSoundDriver drivers[2] = { FakeSoundDriver("Counting A"), FakeSoundDriver("Counting B") };
	DialogBench bench;
	ConfigBench cfg;
	SoundDriverDialog *dialog = nullptr;
	SoundDriverParams *params = SoundDriverManager::get_params();

	FakeSoundDriver &driver(int p_index) { return drivers[p_index]; }

	void SetUp() override {
		// devices that open 24/32-bit output as 16-bit and refuse rates or
		// buffers above their limits
		for (FakeSoundDriver &d : drivers) {
			d.max_mix_freq = 96000;
			d.max_buffer_size = 8192;
			d.max_bits = 1;
		}
		ASSERT_EQ(SoundDriverManager::get_driver_count(), 0);
		SoundDriverManager::register_driver(&drivers[0]);
		SoundDriverManager::register_driver(&drivers[1]);
		ASSERT_EQ(SoundDriverManager::get_current_driver_index(), 0);
		params->set_mix_freq(44100);
		params->set_bits(1);
		params->set_buffer_size(2048);
		params->set_stereo(true);
		dialog = new SoundDriverDialog(&bench.window, &cfg.config);
	}

	void show() {
		dialog->show();
		bench.settle();
	}

	std::string status() const { return text(dialog->get_status_edit()->get_text()); }
	std::string frequency_line() const { return text(dialog->get_frequency_combo()->get_text()); }
	std::string buffer_line() const { return text(dialog->get_buffer_combo()->get_text()); }
	bool message_shown() const { return dialog->get_message()->is_visible(); }
	std::string message_text() const { return text(dialog->get_message()->label->get_text()); }
	// RETURN closes the message; a dialog open under it stays open
	void close_message() {
		bool open = dialog->is_visible();
		bench.key_tap(KEY_RETURN);
		EXPECT_FALSE(message_shown());
		EXPECT_EQ(dialog->is_visible(), open);
	}
};

TEST_F(SoundDriverDialogTest, BuiltWithItsListsAndAnEmptyDriverList) {
	EXPECT_EQ(dialog->get_mode(), GUI::Window::MODE_POPUP);
	EXPECT_FALSE(dialog->is_visible());
	EXPECT_EQ(dialog->get_driver_combo()->get_string_count(), 0);
	GUI::ComboBox *freq = dialog->get_frequency_combo();
	ASSERT_EQ(freq->get_string_count(), 8);
	EXPECT_EQ(text(freq->get_string(0)), "4096");
	EXPECT_EQ(text(freq->get_string(7)), "192000");
	GUI::ComboBox *format = dialog->get_format_combo();
	ASSERT_EQ(format->get_string_count(), 3);
	EXPECT_EQ(text(format->get_string(2)), "24/32 Bits");
	GUI::ComboBox *buffer = dialog->get_buffer_combo();
	ASSERT_EQ(buffer->get_string_count(), 9);
	EXPECT_EQ(text(buffer->get_string(0)), "128");
	EXPECT_EQ(text(buffer->get_string(8)), "32768");
	EXPECT_EQ(status(), "Active");
	EXPECT_FALSE(dialog->get_status_edit()->is_editable());
}

// The status is a notice, not a field to type in: it never takes the focus
// and shows no text cursor, opened, clicked or tabbed through; nor does
// any other field of the dialog (they are read-only choices).
TEST_F(SoundDriverDialogTest, TheStatusShowsNoTextCursor) {
	show();
	GUI::LineEdit *status_field = dialog->get_status_edit();
	GUI::LineEdit *fields[] = { status_field, dialog->get_driver_combo()->get_line_edit(),
		dialog->get_frequency_combo()->get_line_edit(), dialog->get_format_combo()->get_line_edit(),
		dialog->get_buffer_combo()->get_line_edit() };
	const GUI::Color cursor = bench.skin.get_color(GUI::COLOR_LINE_EDIT_CURSOR);
	auto cursor_drawn = [&]() {
		bench.painter.clear_screen_records();
		bench.window.redraw(GUI::Rect());
		for (GUI::LineEdit *field : fields) {
			GUI::Rect area(DialogBench::screen_pos(field, GUI::Point()), field->get_size());
			for (const auto &f : bench.painter.screen_fills)
				if (f.size.x == 1 && f.size.y > 1 && f.color == cursor && area.has_point(f.pos))
					return true;
		}
		return false;
	};
	EXPECT_FALSE(status_field->has_focus());
	EXPECT_FALSE(cursor_drawn());
	bench.click(status_field);
	EXPECT_FALSE(status_field->has_focus());
	EXPECT_FALSE(cursor_drawn());
	for (int i = 0; i < 12; i++) {
		bench.key_tap(KEY_TAB);
		EXPECT_FALSE(status_field->has_focus());
	}
}

TEST_F(SoundDriverDialogTest, OpeningListsTheDriversAndTouchesNone) {
	ASSERT_FALSE(SoundDriverManager::init_driver(1));
	params->set_mix_freq(32000);
	show();
	EXPECT_TRUE(dialog->is_visible());
	GUI::ComboBox *drivers = dialog->get_driver_combo();
	ASSERT_EQ(drivers->get_string_count(), 2);
	EXPECT_EQ(text(drivers->get_string(0)), "Counting A");
	EXPECT_EQ(drivers->get_selected(), 1);
	EXPECT_EQ(driver(1).inits, 1);
	EXPECT_EQ(driver(1).finishes, 0);
	EXPECT_EQ(status(), "Active");
	EXPECT_EQ(frequency_line(), "32000"); // not an item, shown as it is
	EXPECT_EQ(buffer_line(), "2048");
	EXPECT_EQ(dialog->get_format_combo()->get_selected(), 1);
	EXPECT_TRUE(dialog->get_stereo_check()->is_checked());

	// a second opening restarts nothing either
	dialog->hide();
	show();
	EXPECT_EQ(drivers->get_string_count(), 2);
	EXPECT_EQ(driver(1).inits, 1);
}

TEST_F(SoundDriverDialogTest, ChoosingADriverStartsItEvenAfterDisable) {
	show();
	EXPECT_EQ(status(), "Disabled");
	bench.choose(dialog->get_driver_combo(), 1);
	EXPECT_EQ(SoundDriverManager::get_current_driver_index(), 1);
	EXPECT_TRUE(driver(1).active);
	EXPECT_EQ(status(), "Active");

	// sound off: the silent output runs
	bench.click(dialog->get_disable_button());
	EXPECT_TRUE(driver(1).silent);
	EXPECT_EQ(status(), "Disabled");
	bench.click(dialog->get_disable_button()); // off already: nothing
	EXPECT_EQ(driver(1).finishes, 1);
	EXPECT_EQ(driver(1).silent_inits, 1);
	EXPECT_EQ(status(), "Disabled");

	// choosing the driver that runs restarts it
	bench.choose(dialog->get_driver_combo(), 1);
	bench.choose(dialog->get_driver_combo(), 1);
	EXPECT_EQ(driver(1).inits, 3);
	EXPECT_EQ(driver(1).finishes, 3); // the silent output, then each start
	EXPECT_TRUE(driver(1).active);
	EXPECT_FALSE(driver(1).silent);

	bench.choose(dialog->get_driver_combo(), 0);
	EXPECT_FALSE(driver(1).active);
	EXPECT_TRUE(driver(0).active);
}

TEST_F(SoundDriverDialogTest, ResetStartsADisabledDriver) {
	show();
	bench.click(dialog->get_reset_button());
	EXPECT_TRUE(driver(0).active);
	EXPECT_EQ(status(), "Active");
	bench.click(dialog->get_reset_button());
	EXPECT_EQ(driver(0).inits, 2);
	EXPECT_EQ(driver(0).finishes, 1);
	EXPECT_TRUE(driver(0).active);
}

TEST_F(SoundDriverDialogTest, ParametersStoredWhileDisabledWithoutAStart) {
	show();
	bench.choose(dialog->get_frequency_combo(), 5); // 48000
	bench.choose(dialog->get_buffer_combo(), 2); // 512
	bench.choose(dialog->get_format_combo(), 0);
	bench.click(dialog->get_stereo_check());
	EXPECT_EQ(params->get_mix_freq(), 48000);
	EXPECT_EQ(params->get_buffer_size(), 512);
	EXPECT_EQ(params->get_bits(), 0);
	EXPECT_FALSE(params->is_stereo());
	EXPECT_EQ(driver(0).inits, 0);
	EXPECT_EQ(status(), "Disabled");
}

TEST_F(SoundDriverDialogTest, AChangeRestartsARunningDriverWithWhatTheDeviceGranted) {
	ASSERT_FALSE(SoundDriverManager::init_driver(0));
	show();
	bench.choose(dialog->get_format_combo(), 2); // 24/32 bits, opened as 16
	EXPECT_EQ(driver(0).finishes, 1);
	EXPECT_EQ(driver(0).inits, 2);
	EXPECT_TRUE(driver(0).active);
	EXPECT_EQ(params->get_bits(), 1);
	// the controls follow at the next indicator tick
	EXPECT_EQ(dialog->get_format_combo()->get_selected(), 2);
	dialog->check_for_update();
	EXPECT_EQ(dialog->get_format_combo()->get_selected(), 1);
	dialog->check_for_update(); // nothing pending: no change
	EXPECT_EQ(dialog->get_format_combo()->get_selected(), 1);
	EXPECT_NE(cfg.save().find("bits=16 ; 8,16,32\n"), std::string::npos);
}

TEST_F(SoundDriverDialogTest, SectionReadStartsTheNamedDriverAndIsWrittenBack) {
	testing::internal::CaptureStdout();
	ASSERT_TRUE(cfg.load(
			"[SoundDriver]\n"
			"driver=Counting B ; Identifier\n"
			"enabled=true \n"
			"mix_freq=32000 ; hz\n"
			"bits=8 ; 8,16,32\n"
			"buffer_size=1024 ; In frames, power of 2 is best\n"
			"stereo=false \n"
			"[Other]\n"
			"mix_freq=11025\n"));
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(SoundDriverManager::get_current_driver_index(), 1);
	EXPECT_TRUE(driver(1).active);
	ASSERT_EQ(driver(1).started_freqs.size(), 1u);
	EXPECT_EQ(driver(1).started_freqs[0], 32000);
	EXPECT_EQ(params->get_bits(), 0);
	EXPECT_EQ(params->get_buffer_size(), 1024);
	EXPECT_FALSE(params->is_stereo());
	EXPECT_EQ(frequency_line(), "32000");
	EXPECT_EQ(buffer_line(), "1024");
	EXPECT_EQ(dialog->get_format_combo()->get_selected(), 0);

	EXPECT_EQ(cfg.save(),
			"\n[SoundDriver]\n\n"
			"driver=Counting B ; Identifier\n"
			"enabled=true \n"
			"mix_freq=32000 ; hz\n"
			"bits=8 ; 8,16,32\n"
			"buffer_size=1024 ; In frames, power of 2 is best\n"
			"stereo=false \n");

	// a later change reads the frequency from the line, not from an item
	show();
	bench.click(dialog->get_stereo_check());
	EXPECT_EQ(driver(1).started_freqs.back(), 32000);
	EXPECT_TRUE(params->is_stereo());
}

TEST_F(SoundDriverDialogTest, NoDriverStartsWithoutANamedDriverAndEnabledTrue) {
	struct Case {
		const char *what;
		const char *text;
	};
	const Case cases[] = {
		{ "enabled false", "[SoundDriver]\ndriver=Counting A\nenabled=false\n" },
		{ "enabled missing", "[SoundDriver]\ndriver=Counting A\n" },
		{ "enabled in capitals", "[SoundDriver]\ndriver=Counting A\nenabled=TRUE\n" },
		{ "an unknown driver", "[SoundDriver]\ndriver=Nobody\nenabled=true\n" },
		{ "another section's name", "[sounddriver]\ndriver=Counting A\nenabled=true\n" },
	};
	for (const Case &c : cases) {
		ConfigBench one;
		SoundDriverDialog *d = new SoundDriverDialog(&bench.window, &one.config);
		ASSERT_TRUE(one.load(c.text));
		EXPECT_EQ(driver(0).inits + driver(1).inits, 0) << c.what;
		delete d;
	}
}

TEST_F(SoundDriverDialogTest, UnlistedBitsAndKeysAreIgnored) {
	testing::internal::CaptureStdout();
	ASSERT_TRUE(cfg.load("[SoundDriver]\nbits=24\nvolume=3\nmix_freq=22050\nmix_freq=8000.9\n"));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Setting bits of [SoundDriver] is out of range: \"24\" read, 16 used\n");
	EXPECT_EQ(params->get_bits(), 1);
	EXPECT_EQ(params->get_mix_freq(), 8000); // the last one wins, truncated
}

// A rate or buffer size outside the first and last items would start no
// sound on every run and be saved again: refused and reported, the
// record's value at start (44100 Hz, 2048 frames) is used and saved. A
// value between the items, as a device may grant, is kept.
TEST_F(SoundDriverDialogTest, ARateOrBufferSizeOutsideTheItemsFallsBackToTheDefault) {
	struct Case {
		const char *mix_freq;
		const char *buffer_size;
		int want_freq;
		int want_buffer;
	};
	const Case cases[] = {
		{ "32000", "1000", 32000, 1000 },
		{ "4096", "128", 4096, 128 },
		{ "192000", "32768", 192000, 32768 },
		{ "-44100", "-2048", 44100, 2048 },
		{ "2147483647", "99999999999999", 44100, 2048 },
		{ "4095", "127", 44100, 2048 },
		{ "192001", "32769", 44100, 2048 },
		{ "abc", "", 44100, 2048 },
	};
	for (const Case &c : cases) {
		params->set_mix_freq(11025);
		params->set_buffer_size(512);
		testing::internal::CaptureStdout();
		ASSERT_TRUE(cfg.load(std::string("[SoundDriver]\nmix_freq=") + c.mix_freq + "\nbuffer_size=" + c.buffer_size + "\n"));
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(params->get_mix_freq(), c.want_freq) << c.mix_freq;
		EXPECT_EQ(params->get_buffer_size(), c.want_buffer) << c.buffer_size;
		EXPECT_EQ(out.find("Setting mix_freq of [SoundDriver] is out of range") != std::string::npos, c.want_freq == 44100) << out;
		EXPECT_EQ(out.find("Setting buffer_size of [SoundDriver] is out of range") != std::string::npos, c.want_buffer == 2048) << out;
		std::string saved = cfg.save();
		EXPECT_NE(saved.find("mix_freq=" + std::to_string(c.want_freq) + " ; hz\n"), std::string::npos) << saved;
		EXPECT_NE(saved.find("buffer_size=" + std::to_string(c.want_buffer) + " ; "), std::string::npos) << saved;
	}
}

/* the user's choice is what "enabled" keeps */

TEST_F(SoundDriverDialogTest, EnabledIsTheUsersChoiceNotWhetherTheDriverRuns) {
	// a failed start at load time is shown and the next run tries again
	driver(0).fail_init = true;
	ASSERT_TRUE(cfg.load("[SoundDriver]\ndriver=Counting A\nenabled=true\n"));
	EXPECT_EQ(driver(0).inits, 1);
	EXPECT_TRUE(driver(0).silent); // the song plays on silently
	EXPECT_EQ(status(), "Start failed");
	EXPECT_TRUE(message_shown());
	EXPECT_EQ(message_text(), "The sound driver could not be started.");
	EXPECT_NE(cfg.save().find("enabled=true \n"), std::string::npos);

	// "Disable" is a choice that stays
	close_message();
	driver(0).fail_init = false;
	show();
	bench.click(dialog->get_reset_button());
	EXPECT_TRUE(driver(0).active);
	EXPECT_EQ(status(), "Active");
	bench.click(dialog->get_disable_button());
	EXPECT_NE(cfg.save().find("enabled=false \n"), std::string::npos);
	EXPECT_FALSE(dialog->is_enabled_choice());

	// a driver stopped by something else still saves the choice to run
	bench.click(dialog->get_reset_button());
	SoundDriverManager::finish_driver();
	EXPECT_NE(cfg.save().find("enabled=true \n"), std::string::npos);
}

TEST_F(SoundDriverDialogTest, WithSoundOffTheSilentOutputRunsUntilSoundIsOnAgain) {
	ASSERT_TRUE(cfg.load("[SoundDriver]\ndriver=Counting A\nenabled=false\n"));
	EXPECT_TRUE(driver(0).silent);
	EXPECT_EQ(driver(0).inits, 0);
	show();
	EXPECT_EQ(status(), "Disabled");

	// values chosen while sound is off are kept for the next start; the
	// silent output runs on, and proves none of them
	bench.choose(dialog->get_frequency_combo(), 7); // 192000: refused
	EXPECT_EQ(params->get_mix_freq(), 192000);
	EXPECT_TRUE(driver(0).silent);
	EXPECT_EQ(driver(0).finishes, 0);
	EXPECT_EQ(driver(0).inits, 0);
	bench.click(dialog->get_reset_button());
	EXPECT_TRUE(driver(0).silent); // the song plays on silently
	EXPECT_EQ(status(), "Start failed");
	close_message();
	bench.choose(dialog->get_frequency_combo(), 4); // 44100
	bench.click(dialog->get_reset_button());
	EXPECT_TRUE(driver(0).active);
	EXPECT_FALSE(driver(0).silent);
	EXPECT_EQ(status(), "Active");

	// off and on again while running; another driver takes over from the
	// silent output
	bench.click(dialog->get_disable_button());
	EXPECT_TRUE(driver(0).silent);
	EXPECT_EQ(status(), "Disabled");
	EXPECT_NE(cfg.save().find("enabled=false \n"), std::string::npos);
	bench.choose(dialog->get_driver_combo(), 1);
	EXPECT_FALSE(driver(0).active);
	EXPECT_TRUE(driver(1).active);
	EXPECT_FALSE(driver(1).silent);
	EXPECT_EQ(status(), "Active");
}

TEST_F(SoundDriverDialogTest, RefusedValuesKeepThePreviousWorkingSettings) {
	ASSERT_FALSE(SoundDriverManager::init_driver(0));
	show();
	bench.choose(dialog->get_frequency_combo(), 7); // 192000: refused
	EXPECT_TRUE(driver(0).active);
	EXPECT_EQ(params->get_mix_freq(), 44100);
	EXPECT_EQ(driver(0).started_freqs.back(), 44100);
	EXPECT_EQ(status(), "Active");
	EXPECT_TRUE(message_shown());
	EXPECT_EQ(message_text(), "The sound device refused these settings; the previous ones are kept.");
	dialog->check_for_update();
	EXPECT_EQ(frequency_line(), "44100");
	close_message();

	// values changed while stopped are tried at the next start
	bench.click(dialog->get_disable_button());
	bench.choose(dialog->get_buffer_combo(), 8); // 32768: refused
	EXPECT_EQ(params->get_buffer_size(), 32768);
	bench.click(dialog->get_reset_button());
	EXPECT_TRUE(driver(0).active);
	EXPECT_EQ(params->get_buffer_size(), 2048);
	EXPECT_EQ(buffer_line(), "2048");
	EXPECT_TRUE(message_shown());
}

TEST_F(SoundDriverDialogTest, AStartThatFailsWithoutWorkingSettingsIsShown) {
	params->set_mix_freq(500000);
	show();
	driver(0).max_mix_freq = 96000;
	bench.click(dialog->get_reset_button());
	EXPECT_TRUE(driver(0).silent); // the song plays on silently
	EXPECT_EQ(status(), "Start failed");
	EXPECT_TRUE(message_shown());
	EXPECT_EQ(params->get_mix_freq(), 500000);
	close_message();

	// "Disable" clears the failure from the status line
	bench.click(dialog->get_disable_button());
	EXPECT_EQ(status(), "Disabled");
}

} // namespace
