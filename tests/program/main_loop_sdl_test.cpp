/*
 * Feeds made-up SDL events to MainLoop and checks what comes out at the other end: lines a probe
 * widget writes into a log, calls counted by a stub interface, and SDL's own queue and surface.
 * LoopBench gives each test a new SDL session, window and loop. Events go straight into
 * handle_event, or the first goes there while the rest wait in SDL's queue for the loop to gather.
 * The loop's clock is swapped for a hand-moved one, so the gaps between presses are exact.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <SDL/SDL.h>

#include "gui/base/keyboard.h"
#include "gui/base/window.h"
#include "gui/drivers/keycodes_sdl.h"
#include "gui/drivers/painter_sdl.h"
#include "gui/drivers/timer_sdl.h"
#include "interface/interface_base.h"
#include "program/main_loop.h"
#include "program/shutdown_signals.h"
#include "tests/gui/window_test_support.h"

// The event loop on SDL's dummy video driver: events are pushed into SDL's
// queue and handed to the loop as the main loop does.

namespace {

const int WIDTH = 750;
const int HEIGHT = 550;

// The interface the loop talks to. A test sets exit to answer is_exit_requested, and quit_windows
// counts the requests for the quit window; the remaining overrides do nothing or return null.
class ProbeInterface : public InterfaceBase {
public:
	int quit_windows = 0;
	bool exit = false;

	void open_song(GUI::String) override {}
	MixerDialog *get_mixer_dialog() override { return nullptr; }
	InterfaceSettingsDialog *get_interface_settings_dialog() override { return nullptr; }
	bool is_exit_requested() override { return exit; }
	void show_quit_window() override { quit_windows++; }
	TrackerCore *get_tracker_core() override { return nullptr; }
	void set_default_key_binds() override {}
	void refresh_all() override {}
	void show_first_release_notice() override {}
	void show_status_message(GUI::String) override {}
};

// The loop's time in milliseconds. It stands still between events unless a test adds to it, and
// SetUp puts it back to 1000 because the variable outlives a single test.
Uint32 fake_now = 0;
Uint32 fake_ticks() {
	return fake_now;
}

// The modifier masks the window's keys arrive with.
struct ModifierProbe : public GUI::SignalTarget {
	std::vector<int> modifiers;
	// One entry is stored for each call, so comparing the whole vector also checks how many key
	// events came through.
	void key(unsigned long, unsigned long, bool, bool, int p_modifiers) { modifiers.push_back(p_modifiers); }
};

// The members start as null because gtest runs TearDown even when an assertion in SetUp fails;
// deleting the ones not yet created then does nothing.
struct LoopBench : ::testing::Test {
	GUI::PainterSDL *painter = nullptr;
	GUI::TimerSDL *timer = nullptr;
	FlatSkin skin;
	GUI::Window *window = nullptr;
	GUI::KeycodesSDL keys;
	ProbeInterface ui;
	EventLog log;
	ProbeWidget *probe = nullptr;
	MainLoop *loop = nullptr;

	void SetUp() override {
		ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
		// The video mode has to be set before the painter is made, since the painter is built on
		// the surface SDL returns for it.
		ASSERT_TRUE(MainLoop::set_video_mode(nullptr, WIDTH, HEIGHT, 32));
		painter = new GUI::PainterSDL(SDL_GetVideoSurface());
		timer = new GUI::TimerSDL;
		window = new GUI::Window(painter, timer, &skin);
		window->set_size(GUI::Point(WIDTH, HEIGHT));
		probe = new ProbeWidget("p", &log, 2);
		window->set_root_frame(probe);
		window->process_updates();
		// Key events are expected in the probe's log, so it must hold the focus before a test
		// sends them.
		probe->grab_focus();
		loop = new MainLoop(window, painter, timer, &keys, &ui);
		loop->get_ticks = fake_ticks;
		fake_now = 1000;
		// Starting SDL and setting a mode can leave events in the queue. They are drained here,
		// because tests that look at the queue afterwards expect to find just their own events.
		SDL_Event e;
		while (SDL_PollEvent(&e)) {
		}
		// Cleared last, so that lines logged while the window was being set up do not count as a
		// test's result.
		log.clear();
	}
	// Objects go in the reverse order of their making: the loop was given the window, painter and
	// timer, and the window the painter and timer. SDL_Quit comes last because the painter works
	// on SDL's screen surface.
	void TearDown() override {
		delete loop;
		delete window;
		delete timer;
		delete painter;
		SDL_Quit();
	}

	// The default position 10,20 is the one the expected log lines spell out. The event is zeroed
	// first so that unset fields do not carry stack contents.
	static SDL_Event button(bool p_down, int p_button, int p_x = 10, int p_y = 20) {
		SDL_Event e;
		memset(&e, 0, sizeof(e));
		e.type = p_down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
		e.button.type = e.type;
		e.button.button = p_button;
		e.button.state = p_down ? SDL_PRESSED : SDL_RELEASED;
		e.button.x = p_x;
		e.button.y = p_y;
		return e;
	}
	// p_rx and p_ry are the movement since the motion before, apart from the position; p_state is
	// the mask of held buttons, where SDL_BUTTON(1) is 1.
	static SDL_Event motion(int p_x, int p_y, int p_rx, int p_ry, int p_state = 0) {
		SDL_Event e;
		memset(&e, 0, sizeof(e));
		e.type = SDL_MOUSEMOTION;
		e.motion.type = SDL_MOUSEMOTION;
		e.motion.x = p_x;
		e.motion.y = p_y;
		e.motion.xrel = p_rx;
		e.motion.yrel = p_ry;
		e.motion.state = p_state;
		return e;
	}
	// one pass: the event, and whatever it takes along from the queue
	void pass(SDL_Event p_event) { loop->handle_event(p_event); }
	// queues the events, then runs one pass from the first of them
	void queued(std::vector<SDL_Event> p_events) {
		// Starts at 1: the first event is handed over directly, as if the loop had just taken it
		// from the queue, and the others are still waiting there. SDL_PushEvent copies them, so
		// the vector may go away afterwards.
		for (size_t i = 1; i < p_events.size(); i++)
			SDL_PushEvent(&p_events[i]);
		loop->handle_event(p_events[0]);
	}
	std::vector<std::string> doubles() { return log.with_prefix("p:double"); }
};

TEST_F(LoopBench, TwoLeftPressesUnder250MsMakeOneDoubleClick) {

	// The gap runs from the first press and release, which share one time, to the second press.
	// The limit is exclusive: 249 ms still makes a double click, 250 ms does not.
	const struct {
		Uint32 gap;
		size_t doubles;
	} CASES[] = { { 200, 1 }, { 249, 1 }, { 250, 0 }, { 600, 0 } };
	for (const auto &c : CASES) {
		log.clear();
		// Moves far past the last click of the case before, so that the first press here cannot
		// pair with it.
		fake_now += 5000;
		pass(button(true, 1));
		pass(button(false, 1));
		fake_now += c.gap;
		pass(button(true, 1));
		pass(button(false, 1));
		EXPECT_EQ(doubles().size(), c.doubles) << c.gap;
	}
	// press, release, press, double click, release
	std::vector<std::string> want = { "p:button 10,20 1 down", "p:button 10,20 1 up", "p:button 10,20 1 down", "p:double 10,20", "p:button 10,20 1 up" };
	log.clear();
	fake_now += 5000;
	pass(button(true, 1));
	pass(button(false, 1));
	fake_now += 100;
	pass(button(true, 1));
	pass(button(false, 1));
	std::vector<std::string> got;
	// The log may hold other kinds of lines; just the button and double click lines are kept, in
	// their order, to show that the double click follows the second press and precedes its
	// release.
	for (const std::string &l : log.lines)
		if (l.find(":button") != std::string::npos || l.find(":double") != std::string::npos)
			got.push_back(l);
	EXPECT_EQ(got, want);
}

TEST_F(LoopBench, MotionBeforeTheSecondPressCancelsTheDoubleClickButNotDuringTheFirst) {

	// A motion while the button is down leaves the click usable: the second press 100 ms later
	// still makes a double click.
	pass(button(true, 1));
	pass(motion(11, 20, 1, 0, SDL_BUTTON(1))); // between press and release
	pass(button(false, 1));
	fake_now += 100;
	pass(button(true, 1));
	pass(button(false, 1));
	EXPECT_EQ(doubles().size(), 1u);

	// The same 100 ms gap, but the motion now comes after the release, and the second press stays
	// a single one.
	log.clear();
	fake_now += 5000;
	pass(button(true, 1));
	pass(button(false, 1));
	pass(motion(12, 20, 1, 0));
	fake_now += 100;
	pass(button(true, 1));
	EXPECT_TRUE(doubles().empty());
	// a third quick press after a double click starts over
	pass(button(false, 1));
	// The press that the motion kept single serves as the first of a new pair, so this one, 50 ms
	// later, makes the double click.
	fake_now += 50;
	pass(button(true, 1));
	EXPECT_EQ(doubles().size(), 1u);
	pass(button(false, 1));
	// Again 50 ms on, but the press before was used up by the double click, so the count stays at
	// 1.
	fake_now += 50;
	pass(button(true, 1));
	EXPECT_EQ(doubles().size(), 1u);
}

TEST_F(LoopBench, OtherButtonsNeitherMakeNorCancelADoubleClick) {

	pass(button(true, 1));
	pass(button(false, 1));
	// A click of button 3 falls between two presses of button 1. It neither replaces the
	// remembered left press nor clears it, so the pair 100 ms apart still counts.
	pass(button(true, 3));
	pass(button(false, 3));
	fake_now += 100;
	pass(button(true, 1));
	EXPECT_EQ(doubles().size(), 1u);

	log.clear();
	fake_now += 5000;
	// Two presses of button 3 just 10 ms apart: the double click belongs to button 1.
	pass(button(true, 3));
	pass(button(false, 3));
	fake_now += 10;
	pass(button(true, 3));
	EXPECT_TRUE(doubles().empty());
}

TEST_F(LoopBench, QueuedMotionsArriveAsOneWithTheSummedMovement) {

	// The movements add up to 1+3+7 = 11 and 2+2+3 = 7, while the position 20,15 and the button
	// mask 1 come from the last motion. Dropping the earlier movements would lose part of a drag.
	queued({ motion(10, 10, 1, 2), motion(13, 12, 3, 2), motion(20, 15, 7, 3, SDL_BUTTON(1)) });
	std::vector<std::string> motions = log.with_prefix("p:motion");
	ASSERT_EQ(motions.size(), 1u);
	EXPECT_EQ(motions[0], "p:motion 20,15 11,7 1");
	// An empty queue shows that both waiting motions were taken by this one pass, not left for the
	// next.
	SDL_Event left;
	EXPECT_EQ(SDL_PollEvent(&left), 0);
}

TEST_F(LoopBench, QueuedButtonEventsAreTakenAheadOfOtherEvents) {

	SDL_Event quit;
	memset(&quit, 0, sizeof(quit));
	quit.type = SDL_QUIT;
	// The release waits behind a quit event, yet is handled in the same pass as the press. The
	// quit event is passed over, not lost: it is still in the queue afterwards.
	queued({ button(true, 1), quit, button(false, 1) });
	EXPECT_EQ(log.with_prefix("p:button").size(), 2u);
	EXPECT_EQ(ui.quit_windows, 0);
	SDL_Event next;
	ASSERT_EQ(SDL_PollEvent(&next), 1);
	EXPECT_EQ(next.type, SDL_QUIT);
}

TEST_F(LoopBench, ClosingTheWindowShowsTheQuitWindowOnly) {

	SDL_Event quit;
	memset(&quit, 0, sizeof(quit));
	quit.type = SDL_QUIT;
	// Closing twice gives two requests, so the loop does not remember that it has asked already.
	pass(quit);
	pass(quit);
	EXPECT_EQ(ui.quit_windows, 2);
}

TEST_F(LoopBench, KeysReachTheFocusWithTheirCodeAndState) {

	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_KEYDOWN;
	e.key.state = SDL_PRESSED;
	e.key.keysym.sym = SDLK_a;
	e.key.keysym.unicode = 'a';
	pass(e);
	e.type = SDL_KEYUP;
	e.key.state = SDL_RELEASED;
	pass(e);
	char down[32], up[32];
	// The expected code comes from the same key table the loop was given, so the test does not
	// depend on its actual number.
	snprintf(down, sizeof(down), "p:key %i down", keys.get_keycode(SDLK_a));
	snprintf(up, sizeof(up), "p:key %i up", keys.get_keycode(SDLK_a));
	EXPECT_EQ(log.with_prefix("p:key"), (std::vector<std::string>{ down, up }));
}

// p_sdl_mod is the modifier state SDL stamps on the event. Tests can make it disagree with the
// modifier keys pressed so far, to see which of the two the loop believes.
SDL_Event key_event(SDLKey p_sym, bool p_down, int p_sdl_mod) {
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = p_down ? SDL_KEYDOWN : SDL_KEYUP;
	e.key.state = p_down ? SDL_PRESSED : SDL_RELEASED;
	e.key.keysym.sym = p_sym;
	e.key.keysym.mod = (SDLMod)p_sdl_mod;
	return e;
}

SDL_Event resize_event(int p_w, int p_h) {
	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_VIDEORESIZE;
	e.resize.w = p_w;
	e.resize.h = p_h;
	return e;
}

// ctrl+RETURN switches fullscreen; SDL then keeps ctrl held although it was
// let go, and stamps every later key with it. The loop follows the modifier
// keys' own presses and releases and takes SDL's state only at a mode
// change (and when the window regains the focus).
TEST_F(LoopBench, AModifierLetGoAfterAModeChangeIsNotHeldAnyMore) {

	ModifierProbe probe_keys;
	ModifierProbe *mods = &probe_keys;
	window->key_signal.connect(mods, &ModifierProbe::key);

	pass(key_event(SDLK_LCTRL, true, 0));
	pass(key_event(SDLK_RETURN, true, KMOD_LCTRL));
	SDL_SetModState(KMOD_LCTRL); // ctrl is down while the mode changes
	pass(resize_event(700, 500));
	pass(key_event(SDLK_LCTRL, false, 0));
	SDL_SetModState(KMOD_LCTRL); // what SDL keeps after the switch
	pass(key_event(SDLK_KP_MULTIPLY, true, KMOD_LCTRL));
	pass(key_event(SDLK_F1, true, KMOD_LCTRL));
	// In order: ctrl down, whose own press does not count yet; RETURN with ctrl held; ctrl up,
	// already without it; then multiply and F1, which report 0 although their SDL stamp still says
	// ctrl.
	EXPECT_EQ(mods->modifiers, (std::vector<int>{ 0, KEY_MASK_CTRL, 0, 0, 0 }));

	// after a mode change the state is SDL's: shift held through it counts
	mods->modifiers.clear();
	// Has to be set before the resize is passed on, because the loop reads SDL's state while it
	// handles the mode change.
	SDL_SetModState(KMOD_RSHIFT);
	pass(resize_event(720, 520));
	pass(key_event(SDLK_a, true, KMOD_RSHIFT));
	EXPECT_EQ(mods->modifiers, (std::vector<int>{ KEY_MASK_SHIFT }));
	SDL_SetModState(KMOD_NONE);
}

// A modifier let go while another window had the keyboard sent no release;
// the state is taken from SDL when the window has the focus again.
TEST_F(LoopBench, RegainingTheFocusTakesTheModifiersAgain) {

	ModifierProbe probe_keys;
	ModifierProbe *mods = &probe_keys;
	window->key_signal.connect(mods, &ModifierProbe::key);

	pass(key_event(SDLK_LALT, true, 0));
	// SDL now says that nothing is held, as if alt had been let go elsewhere, but the loop has
	// seen no release and still counts alt.
	SDL_SetModState(KMOD_NONE);
	SDL_Event focus;
	memset(&focus, 0, sizeof(focus));
	focus.type = SDL_ACTIVEEVENT;
	focus.active.gain = 0;
	focus.active.state = SDL_APPINPUTFOCUS;
	pass(focus); // losing the focus changes nothing
	pass(key_event(SDLK_b, true, 0));
	focus.active.gain = 1;
	focus.active.state = SDL_APPMOUSEFOCUS; // only the pointer came back
	pass(focus);
	pass(key_event(SDLK_b, true, 0));
	focus.active.state = SDL_APPINPUTFOCUS;
	pass(focus);
	pass(key_event(SDLK_b, true, 0));
	// The entries are alt down with 0, then three presses of b: alt still counts after the focus
	// was lost and after the pointer alone came back, and is gone once the keyboard focus returns.
	EXPECT_EQ(mods->modifiers, (std::vector<int>{ 0, KEY_MASK_ALT, KEY_MASK_ALT, 0 }));
}

TEST_F(LoopBench, ResizeSetsTheNewSizeAndAnImpossibleSizeKeepsThePreviousMode) {

	SDL_Event e;
	memset(&e, 0, sizeof(e));
	e.type = SDL_VIDEORESIZE;
	e.resize.w = 640;
	e.resize.h = 400;
	pass(e);
	ASSERT_NE(SDL_GetVideoSurface(), nullptr);
	EXPECT_EQ(painter->get_screen_size(), GUI::Point(640, 400));
	EXPECT_EQ(window->get_size(), GUI::Point(640, 400));
	EXPECT_EQ(SDL_GetVideoSurface()->format->BitsPerPixel, 32);

	// Zero and negative sizes cannot become a mode. After each one a surface must still exist, and
	// painter and window must agree on the last good size, 640 by 400.
	const GUI::Point BAD[] = { GUI::Point(0, 0), GUI::Point(0, 300), GUI::Point(-5, 200) };
	for (const GUI::Point &bad : BAD) {
		e.resize.w = bad.x;
		e.resize.h = bad.y;
		pass(e);
		ASSERT_NE(SDL_GetVideoSurface(), nullptr);
		EXPECT_EQ(painter->get_screen_size(), GUI::Point(640, 400));
		EXPECT_EQ(window->get_size(), GUI::Point(640, 400));
	}
	// the painter still draws into the screen
	painter->draw_fill_rect(GUI::Point(0, 0), GUI::Point(4, 4), GUI::Color(10, 20, 30));
	// The pixel is read from SDL's current surface, not through the painter. A mode change can
	// replace that surface, and a painter left with the old one would not show up here.
	EXPECT_EQ(GUI::sdl_surface_get_pixel(SDL_GetVideoSurface(), 1, 1), GUI::Color(10, 20, 30));
}

TEST_F(LoopBench, RunEndsAfterThePassInWhichTheInterfaceAsksToExit) {

	SDL_Event e = button(true, 1);
	SDL_PushEvent(&e);
	// Exit is asked for before run() starts, yet the queued press is still delivered: the question
	// is put after a pass, not before it.
	ui.exit = true;
	loop->run();
	EXPECT_EQ(log.with_prefix("p:button").size(), 1u);
}

TEST_F(LoopBench, ASignalWhileWaitingEndsTheLoopWithoutTheQuitWindow) {

	ShutdownSignals signals;
	// The request flag is static, so one left over from elsewhere would end run() at once and the
	// test would prove nothing.
	ShutdownSignals::reset();
	ASSERT_FALSE(signals.install());
	// the queue stays empty: only the signal can end the wait
	std::thread sender([] {
		// The delay gives run() time to reach its wait, which is the state under test.
		SDL_Delay(100);
		// raise() delivers to the calling thread, so it is the sender that runs the handler. The
		// waiting thread gets no interruption from it and has to notice the request by itself.
		raise(SIGTERM);
	});
	// Real time is measured here, since the loop's fake clock does not move while it waits.
	Uint32 start = SDL_GetTicks();
	loop->run();
	sender.join();
	EXPECT_TRUE(ShutdownSignals::is_requested());
	EXPECT_LT(SDL_GetTicks() - start, 5000u);
	EXPECT_EQ(ui.quit_windows, 0);
	// The old handlers go back before the flag is cleared, so a signal of this kind can no longer
	// set it for a later test.
	signals.restore();
	ShutdownSignals::reset();
}

} // namespace
