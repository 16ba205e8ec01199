/*
 * Drives the software mixer's settings dialog along its three routes: the widgets, the
 * [SoftwareMixer] section of a configuration text, and the binding of a mixer with set_mixer().
 * Loading fills the mixer first and refreshes the controls when the text ends; a control writes to
 * the mixer at once; saving gives the section text back. The fixture builds the dialog but leaves
 * it hidden and unbound, because both states are tested themselves. A test therefore has to call
 * set_mixer() before it loads values, and show() before it clicks.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/base/keyboard.h"
#include "gui/widgets/check_button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/slider.h"
#include "interface/mixer_dialog.h"
#include "mixer/mixer_soft.h"
#include "tests/interface/dialog_bench.h"

namespace {

// Compared whole with what is saved, so key order and blanks count too: the values end in a blank
// before the line break, except interpolation, which carries a comment listing its choices.
const std::string DEFAULT_SECTION =
		"\n[SoftwareMixer]\n\n"
		"interpolation=linear ; none,linear\n"
		"filters=true \n"
		"volume_ramp=true \n"
		"oversampling=false \n"
		"declicker=true \n"
		"clipping=true \n"
		"effects=true \n"
		"global_volume=127 \n";

struct MixerDialogTest : public ::testing::Test {
	DialogBench bench;
	ConfigBench cfg;
	Mixer_Soft mixer;
	MixerDialog *dialog = nullptr;

	void SetUp() override {
		dialog = new MixerDialog(&bench.window, &cfg.config);
	}

	// Needed before clicks or keys are sent; settle() lets the bench finish the pending work of
	// opening.
	void show() {
		dialog->show();
		bench.settle();
	}
};

TEST_F(MixerDialogTest, BuiltOnceAsAHiddenPopupWithTheMixersDefaults) {
	EXPECT_EQ(dialog->get_mode(), GUI::Window::MODE_POPUP);
	EXPECT_EQ(dialog->get_placement(), GUI::Window::PLACEMENT_CENTER);
	EXPECT_FALSE(dialog->is_visible());
	// An assertion that stops the test, since the next two lines index entries 0 and 1.
	ASSERT_EQ(dialog->get_interpolation_combo()->get_string_count(), 2);
	EXPECT_TRUE(dialog->get_interpolation_combo()->get_string(0) == "None");
	EXPECT_TRUE(dialog->get_interpolation_combo()->get_string(1) == "Linear");
	EXPECT_TRUE(dialog->get_effects_check()->get_text() == "Effects (Chorus/Reverb)");
	GUI::RangeBase *volume = dialog->get_volume_slider()->get_range();
	EXPECT_EQ(volume->get_max(), 512);
	EXPECT_EQ(volume->get_value(), 192); // until a mixer is bound

	// Binding copies from the mixer to the controls: the slider leaves its unbound 192 for the
	// mixer's 127.
	dialog->set_mixer(&mixer);
	EXPECT_EQ(volume->get_value(), 127);
	EXPECT_EQ(dialog->get_interpolation_combo()->get_selected(), 1);
	EXPECT_TRUE(dialog->get_filters_check()->is_checked());
	EXPECT_TRUE(dialog->get_volume_ramp_check()->is_checked());
	EXPECT_TRUE(dialog->get_declicker_check()->is_checked());
	EXPECT_TRUE(dialog->get_clipping_check()->is_checked());
	EXPECT_TRUE(dialog->get_effects_check()->is_checked());
	EXPECT_FALSE(dialog->get_oversampling_check()->is_checked());
	// setting the controls from the mixer wrote nothing back
	EXPECT_EQ(mixer.get_total_volume(), 127);

	EXPECT_EQ(cfg.save(), DEFAULT_SECTION);
}

TEST_F(MixerDialogTest, SectionReadIntoTheMixerAndWrittenBack) {
	dialog->set_mixer(&mixer);
	// The text holds several traps: a known key under another section, a section name in other
	// case, an unknown key, and trailing comments that must be cut from the values.
	ASSERT_TRUE(cfg.load(
			"; tracker settings\n"
			"[Interface]\n"
			"filters=false\n" // another section's key
			"[softwaremixer]\n"
			"clipping=false\n" // a section differing only in case
			"[SoftwareMixer]\n"
			"interpolation=none ; none,linear\n"
			"filters=TRUE\n"
			"volume_ramp=1\n"
			"oversampling=true\n"
			"declicker=false\n"
			"effects=true\n"
			"global_volume=300 ; loud\n"
			"unknown=true\n"));

	EXPECT_EQ(mixer.get_interpolation(), 0);
	// Both "TRUE" and "1" switch off what was on by default; the lower-case "true" is what
	// switches on, as oversampling shows.
	EXPECT_FALSE(mixer.is_filters_enabled());
	EXPECT_FALSE(mixer.is_volume_ramp_enabled());
	EXPECT_TRUE(mixer.is_oversampling_enabled());
	EXPECT_FALSE(mixer.is_declicker_enabled());
	EXPECT_TRUE(mixer.is_clipping_enabled()); // "clipping" was missing
	EXPECT_TRUE(mixer.is_effects_enabled());
	EXPECT_EQ(mixer.get_total_volume(), 300);

	// the end of the file brought the controls up to date
	EXPECT_EQ(dialog->get_interpolation_combo()->get_selected(), 0);
	EXPECT_FALSE(dialog->get_filters_check()->is_checked());
	EXPECT_TRUE(dialog->get_oversampling_check()->is_checked());
	EXPECT_EQ(dialog->get_volume_slider()->get_range()->get_value(), 300);

	// The section is rebuilt from the mixer's state and not from the text read: the unknown key
	// and the "loud" comment are gone, and "TRUE" comes back as false.
	EXPECT_EQ(cfg.save(),
			"\n[SoftwareMixer]\n\n"
			"interpolation=none ; none,linear\n"
			"filters=false \n"
			"volume_ramp=false \n"
			"oversampling=true \n"
			"declicker=false \n"
			"clipping=true \n"
			"effects=true \n"
			"global_volume=300 \n");
}

TEST_F(MixerDialogTest, ValuesOutsideTheListLeaveTheMixerAsItWas) {
	dialog->set_mixer(&mixer);
	// The default is 1 (linear), so starting from 0 tells "left as it was" apart from "reset to
	// the default".
	mixer.set_interpolation(0);
	ASSERT_TRUE(cfg.load("[SoftwareMixer]\ninterpolation=cubic\n"));
	EXPECT_EQ(mixer.get_interpolation(), 0);
	std::string saved = cfg.save();
	EXPECT_NE(saved.find("interpolation=none ; none,linear\n"), std::string::npos);
}

// The slider offers 0..512: any other value, or no number, is refused and
// reported, and the mixer's default level 127 is used and saved.
TEST_F(MixerDialogTest, AGlobalVolumeOutsideTheSliderFallsBackToTheDefault) {
	dialog->set_mixer(&mixer);
	struct Case {
		const char *value;
		int volume;
	};
	// The accepted values include both ends of the range, and 300.9 loses its fraction. The
	// refused ones would do harm if narrowed: -127 in 16 unsigned bits is 65536 - 127 = 65409, and
	// 2147483648 is one more than a 32-bit int holds.
	const Case cases[] = {
		{ "512", 512 },
		{ "0", 0 },
		{ "300.9", 300 },
		{ "70000", 127 },
		{ "-127", 127 }, // once saved as 65409
		{ "-64", 127 },
		{ "2147483648", 127 },
		{ "loud", 127 },
		{ "", 127 },
	};
	for (const Case &c : cases) {
		// No case expects 20, so neither a value left from the round before nor an ignored key can
		// pass.
		mixer.set_total_volume(20);
		testing::internal::CaptureStdout();
		ASSERT_TRUE(cfg.load(std::string("[SoftwareMixer]\nglobal_volume=") + c.value + "\n"));
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(mixer.get_total_volume(), c.volume) << c.value;
		EXPECT_EQ(dialog->get_volume_slider()->get_range()->get_value(), c.volume) << c.value;
		// This works because no accepted case has the volume 127; adding "127" to the table would
		// need a separate flag.
		bool refused = c.volume == 127;
		// Checked in both directions: a refused value must be reported with its raw text, an
		// accepted one must not.
		EXPECT_EQ(out.find("Setting global_volume of [SoftwareMixer] is out of range: \"" + std::string(c.value) + "\" read, 127 used") != std::string::npos, refused) << out;
		EXPECT_NE(cfg.save().find("global_volume=" + std::to_string(c.volume) + " \n"), std::string::npos) << c.value;
	}
}

TEST_F(MixerDialogTest, ControlsActOnTheMixerAtOnce) {
	dialog->set_mixer(&mixer);
	show();

	// Pairs a check box with the mixer getter it controls, so one loop can test all six.
	struct Switch {
		GUI::CheckButton *check;
		bool (Mixer_Soft::*get)() const;
	};
	const Switch switches[] = {
		{ dialog->get_filters_check(), &Mixer_Soft::is_filters_enabled },
		{ dialog->get_volume_ramp_check(), &Mixer_Soft::is_volume_ramp_enabled },
		{ dialog->get_declicker_check(), &Mixer_Soft::is_declicker_enabled },
		{ dialog->get_clipping_check(), &Mixer_Soft::is_clipping_enabled },
		{ dialog->get_effects_check(), &Mixer_Soft::is_effects_enabled },
		{ dialog->get_oversampling_check(), &Mixer_Soft::is_oversampling_enabled },
	};
	for (const Switch &s : switches) {
		// The state is read before the click, so the loop serves switches that start on as well as
		// oversampling, which starts off.
		bool before = (mixer.*s.get)();
		bench.click(s.check);
		EXPECT_EQ((mixer.*s.get)(), !before) << s.check->get_text().utf8().get_data();
		EXPECT_EQ(s.check->is_checked(), !before);
	}

	// Choice 0 comes first because 1 is the default and choosing it at once would change nothing.
	bench.choose(dialog->get_interpolation_combo(), 0);
	EXPECT_EQ(mixer.get_interpolation(), 0);
	bench.choose(dialog->get_interpolation_combo(), 1);
	EXPECT_EQ(mixer.get_interpolation(), 1);

	// the slider moves one whole step per key
	GUI::Slider *slider = dialog->get_volume_slider();
	// The click gives the slider the keyboard but may also move it, so the steps are counted from
	// the level it leaves.
	bench.click(slider);
	int after_click = mixer.get_total_volume();
	EXPECT_EQ(after_click, (int)slider->get_range()->get_value());
	bench.key_tap(KEY_RIGHT);
	EXPECT_EQ(mixer.get_total_volume(), after_click + 1);
	bench.key_tap(KEY_LEFT);
	bench.key_tap(KEY_LEFT);
	EXPECT_EQ(mixer.get_total_volume(), after_click - 1);
}

TEST_F(MixerDialogTest, WithoutAMixerNothingIsReadOrApplied) {
	show();
	bench.click(dialog->get_filters_check());
	ASSERT_TRUE(cfg.load("[SoftwareMixer]\nglobal_volume=20\n"));
	// Neither the click nor the loaded 20 moved the slider from its unbound 192.
	EXPECT_EQ(dialog->get_volume_slider()->get_range()->get_value(), 192);
	dialog->set_mixer(&mixer);
	// The 20 was not kept for later either: a mixer bound after the load still shows its own 127.
	EXPECT_EQ(mixer.get_total_volume(), 127);
}

} // namespace
