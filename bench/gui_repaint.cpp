// Draws the main window on an offscreen 32-bit surface at 750 x 550 and at
// 1920 x 1080 and prints the milliseconds per full repaint and per
// indicator-timer pass while the player runs, and the longest hold of the
// audio lock in either.
// With --sample-frames N the song holds one N-frame sample, shown on the
// Samples page.
// usage: gui_repaint [song] [--passes N] [--sample-frames N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <SDL/SDL.h>

#include "core/audio_lock.h"
#include "core/sample_manager.h"
#include "core/sound_driver.h"
#include "gui/base/timer.h"
#include "gui/base/window.h"
#include "gui/drivers/painter_sdl.h"
#include "gui/widgets/tab_bar.h"
#include "interface/interface.h"
#include "interface/interface_settings_dialog.h"
#include "interface/tracker_assembly.h"
#include "interface/tracker_display.h"
#include "mixer/mixer_soft.h"
#include "player/player.h"
#include "song/pattern.h"
#include "song/sample.h"
#include "song/song.h"

#include <cmath>
#include <vector>

namespace {

const int DEFAULT_PASSES = 200;
const int MIX_RATE = 44100;
const int MIX_FRAMES_PER_PASS = 2646; // 60 ms at MIX_RATE
const int SURFACE_BPP = 32;
const int SAMPLE_RATE = 44100;
const double TONE_HZ = 441.0; // the benchmark sample's wave
const double TONE_LEVEL = 30000.0;
const int FILL_RUN = 65536; // frames written to the sample at a time
const uint8_t NOTE_C5 = 60;

// Timers that run only when the benchmark calls them.
class BenchTimer : public GUI::Timer {
	struct Entry {
		GUI::Method method;
		int interval;
	};
	std::map<int, Entry> timers;
	int next_id = 0;

public:
	int create_timer(const GUI::Method &p_method, int p_interval_ms) override {
		timers[next_id] = Entry{ p_method, p_interval_ms };
		return next_id++;
	}
	void remove_timer(int p_id) override { timers.erase(p_id); }
	int get_interval(int p_id) const override {
		auto it = timers.find(p_id);
		return it == timers.end() ? -1 : it->second.interval;
	}
	void set_interval(int p_id, int p_interval_ms) override {
		auto it = timers.find(p_id);
		if (it != timers.end())
			it->second.interval = p_interval_ms;
	}
	unsigned int get_ticks() const override { return 0; }
	void fire(int p_id) {
		auto it = timers.find(p_id);
		if (it != timers.end())
			it->second.method.call();
	}
	void remove_all() { timers.clear(); }
};

// A painter on an offscreen 32-bit surface and the benchmark's timers.
class OffscreenDisplay : public TrackerDisplay {
	SDL_Surface *surface;
	GUI::PainterSDL *painter;
	BenchTimer *timer;

public:
	GUI::Painter *get_painter() override { return painter; }
	GUI::Timer *get_timer() override { return timer; }
	void remove_all_timers() override { timer->remove_all(); }
	BenchTimer *get_bench_timer() { return timer; }

	// null when no surface of that size could be made
	static OffscreenDisplay *create(int p_width, int p_height) {
		SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, p_width, p_height, SURFACE_BPP,
				0x00FF0000, 0x0000FF00, 0x000000FF, 0);
		return surface ? new OffscreenDisplay(surface) : nullptr;
	}

	explicit OffscreenDisplay(SDL_Surface *p_surface) :
			surface(p_surface), painter(new GUI::PainterSDL(p_surface)), timer(new BenchTimer) {}
	~OffscreenDisplay() override {
		delete timer;
		delete painter;
		SDL_FreeSurface(surface);
	}
	OffscreenDisplay(const OffscreenDisplay &) = delete;
	OffscreenDisplay &operator=(const OffscreenDisplay &) = delete;
};

double ms_since(std::chrono::steady_clock::time_point p_start) {
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - p_start).count();
}

// Slot 0 of the song gets a 16-bit mono sample of p_frames frames: a tone
// under a slow swell, so that every column of the view differs.
void add_long_sample(Song *p_song, int p_frames) {
	SampleManager *store = SampleManager::get_singleton();
	Sample_ID id = store->create(true, false, p_frames);
	if (id.is_null()) {
		printf("no memory for a %i-frame sample\n", p_frames);
		return;
	}
	std::vector<int16_t> run(FILL_RUN);
	for (int done = 0; done < p_frames; done += FILL_RUN) {
		int n = p_frames - done < FILL_RUN ? p_frames - done : FILL_RUN;
		for (int i = 0; i < n; i++) {
			double t = (double)(done + i) / SAMPLE_RATE;
			double swell = 0.5 + 0.5 * std::sin((double)(done + i) / p_frames * 2 * M_PI);
			run[i] = (int16_t)(TONE_LEVEL * swell * std::sin(2 * M_PI * TONE_HZ * t));
		}
		store->store_data(id, done, run.data(), n);
	}
	store->set_c5_freq(id, SAMPLE_RATE);
	Sample *slot = p_song->get_sample(0);
	slot->reset();
	slot->set_name("long sample");
	slot->set_sample_id(id);
	// the song plays it from its first row
	p_song->set_order(0, 0);
	p_song->get_pattern(0)->set_note(0, 0, Note(NOTE_C5, 0));
}

void run(int p_width, int p_height, const char *p_song, int p_passes, int p_sample_frames) {

	TrackerAssembly tracker(true);
	tracker.build_engine(GUI::String(), std::unique_ptr<SoundDriver>());
	Mixer_Soft *mixer = tracker.get_mixer();
	mixer->set_mix_rate(MIX_RATE);
	OffscreenDisplay *display = OffscreenDisplay::create(p_width, p_height);
	if (!display) {
		printf("cannot make a %i x %i surface\n", p_width, p_height);
		return;
	}
	BenchTimer *timer = display->get_bench_timer();
	tracker.build_window(std::unique_ptr<TrackerDisplay>(display), GUI::Point(p_width, p_height));
	GUI::Window *window = tracker.get_window();
	Interface *ui = tracker.get_interface();

	InterfaceSettingsDialog *settings = ui->get_interface_settings_dialog();
	settings->add_local_theme_dir("./skins");
	settings->load_theme("Plumoness");
	if (p_song)
		ui->open_song(p_song);
	if (p_sample_frames > 0) {
		add_long_sample(ui->get_tracker_core()->song, p_sample_frames);
		ui->refresh_all();
		ui->get_tab_bar()->set_tab(Interface::TAB_SAMPLES);
	}
	window->process_updates();

	AudioLockProbe::set_enabled(true);
	auto start = std::chrono::steady_clock::now();
	for (int i = 0; i < p_passes; i++) {
		window->redraw(GUI::Rect());
		window->update_screen();
	}
	double full_ms = ms_since(start) / p_passes;
	double full_hold_ms = AudioLockProbe::get_longest_hold_ms();
	AudioLockProbe::reset();

	Player *player = ui->get_tracker_core()->player;
	player->play_song();
	double tick_ms = 0;
	for (int i = 0; i < p_passes; i++) {
		mixer->process(MIX_FRAMES_PER_PASS); // the player moves on
		start = std::chrono::steady_clock::now();
		timer->fire(ui->get_indicator_timer_id());
		window->process_updates();
		tick_ms += ms_since(start);
	}
	player->stop();
	double tick_hold_ms = AudioLockProbe::get_longest_hold_ms();
	AudioLockProbe::set_enabled(false);

	char what[64];
	if (p_sample_frames > 0)
		snprintf(what, sizeof(what), "one %i-frame sample on the Samples page", p_sample_frames);
	printf("%4i x %4i: full repaint %.3f ms, indicator pass %.3f ms (%i passes, %s)\n",
			p_width, p_height, full_ms, tick_ms / p_passes, p_passes,
			p_sample_frames > 0 ? what : (p_song ? p_song : "empty song"));
	printf("%4i x %4i: longest audio-lock hold %.3f ms in the repaints, %.3f ms in the indicator passes\n",
			p_width, p_height, full_hold_ms, tick_hold_ms);
}

} // namespace

int main(int argc, char *argv[]) {

	const char *song = nullptr;
	int passes = DEFAULT_PASSES;
	int sample_frames = 0;
	for (int i = 1; i < argc; i++) {
		if (!strcmp(argv[i], "--passes") && i + 1 < argc)
			passes = atoi(argv[++i]);
		else if (!strcmp(argv[i], "--sample-frames") && i + 1 < argc)
			sample_frames = atoi(argv[++i]);
		else
			song = argv[i];
	}
	if (passes < 1)
		passes = 1;

	run(TrackerAssembly::WINDOW_WIDTH, TrackerAssembly::WINDOW_HEIGHT, song, passes, sample_frames);
	run(1920, 1080, song, passes, sample_frames);
	return 0;
}
