#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "drivers/sdl/sound_driver_sdl.h"
#include "gui/widgets/button.h"
#include "gui/widgets/combo_box.h"
#include "gui/widgets/label.h"
#include "gui/widgets/line_edit.h"
#include "gui/widgets/message_box.h"
#include "interface/sound_driver_dialog.h"
#include "core/audio_lock.h"
#include "core/sound_driver_manager.h"
#include "tests/interface/dialog_bench.h"

namespace {

std::string text(const GUI::String &p_text) {
	return p_text.utf8().get_data();
}

// SDL's dummy audio device behind the tracker's SDL driver, registered for
// one test.
struct SoundDriverDialogSDLTest : public ::testing::Test {
	SoundDriverSDL driver;
	DialogBench bench;
	ConfigBench cfg;
	SoundDriverDialog *dialog = nullptr;
	SoundDriverParams *params = SoundDriverManager::get_params();

	void SetUp() override {
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		ASSERT_EQ(SoundDriverManager::get_driver_count(), 0);
		SoundDriverManager::register_driver(&driver);
		params->set_mixer(nullptr); // silence
		params->set_mix_freq(44100);
		params->set_bits(1);
		params->set_buffer_size(2048);
		params->set_stereo(true);
		dialog = new SoundDriverDialog(&bench.window, &cfg.config);
	}

	std::string status() const { return text(dialog->get_status_edit()->get_text()); }
};

TEST_F(SoundDriverDialogSDLTest, StartedFromTheFileAndShowingWhatTheDeviceGranted) {
	ASSERT_TRUE(cfg.load("[SoundDriver]\ndriver=SDL Audio ; Identifier\nenabled=true \n"
						 "mix_freq=22050 ; hz\nbits=32 ; 8,16,32\nbuffer_size=1024 ; x\nstereo=true \n"));
	ASSERT_TRUE(driver.is_active());
	dialog->show();
	bench.settle();
	EXPECT_EQ(status(), "Active");
	EXPECT_EQ(text(dialog->get_driver_combo()->get_string(0)), "SDL Audio");
	// 24/32-bit output opens as 16-bit
	EXPECT_EQ(dialog->get_format_combo()->get_selected(), 1);
	EXPECT_EQ(text(dialog->get_frequency_combo()->get_text()), std::to_string(params->get_mix_freq()));

	bench.choose(dialog->get_format_combo(), 0);
	EXPECT_TRUE(driver.is_active());
	EXPECT_EQ(driver.get_obtained_format().format, AUDIO_S8);
	dialog->check_for_update();
	EXPECT_EQ(dialog->get_format_combo()->get_selected(), 0);

	// sound off plays on through the silent output, which rewrites no value
	bench.click(dialog->get_disable_button());
	EXPECT_TRUE(driver.is_sound_off());
	EXPECT_EQ(status(), "Disabled");
	dialog->check_for_update();
	EXPECT_EQ(dialog->get_format_combo()->get_selected(), 0);
	std::string saved = cfg.save();
	EXPECT_NE(saved.find("driver=SDL Audio ; Identifier\nenabled=false \n"), std::string::npos);
	EXPECT_NE(saved.find("bits=8 ; 8,16,32\n"), std::string::npos);
}

// A rate no item offers (here one the device would refuse) is not given
// to the device: the driver starts at the default rate and it is saved.
TEST_F(SoundDriverDialogSDLTest, ARateOutsideTheItemsStartsTheDriverAtTheDefault) {
	for (const char *rate : { "500", "-44100", "2147483647" }) {
		testing::internal::CaptureStdout();
		ASSERT_TRUE(cfg.load(std::string("[SoundDriver]\ndriver=SDL Audio\nenabled=true\nmix_freq=") + rate + "\n"));
		testing::internal::GetCapturedStdout();
		EXPECT_TRUE(driver.is_active()) << rate;
		EXPECT_EQ(status(), "Active");
		EXPECT_FALSE(dialog->get_message()->is_visible());
		EXPECT_EQ(driver.get_obtained_format().freq, 44100);
		EXPECT_NE(cfg.save().find("mix_freq=44100 ; hz\n"), std::string::npos);
		SoundDriverManager::finish_driver();
	}
}

// A caller that holds the audio lock across the dialog's restarts still holds
// it on every device the dialog opens, and one release frees it.
TEST_F(SoundDriverDialogSDLTest, RestartsUnderAHeldAudioLockStayBalanced) {
	ASSERT_TRUE(cfg.load("[SoundDriver]\ndriver=SDL Audio\nenabled=true\n"));
	ASSERT_TRUE(driver.is_active());
	dialog->show();
	bench.settle();
	{
		AudioLock held;
		EXPECT_EQ(driver.get_lock_count(), 1);
		bench.choose(dialog->get_format_combo(), 0); // stops and starts again
		EXPECT_EQ(driver.get_obtained_format().format, AUDIO_S8);
		EXPECT_EQ(driver.get_lock_count(), 1);
		bench.click(dialog->get_disable_button()); // the silent output
		EXPECT_TRUE(driver.is_sound_off());
		EXPECT_EQ(driver.get_lock_count(), 1);
		bench.click(dialog->get_reset_button());
		EXPECT_EQ(status(), "Active");
		EXPECT_EQ(driver.get_lock_count(), 1);
	}
	EXPECT_EQ(driver.get_lock_count(), 0);
	SoundDriverManager::finish_driver();
	EXPECT_EQ(driver.get_lock_count(), 0);
}

} // namespace
