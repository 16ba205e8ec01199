/*
 * Exercises an SDL-backed timer service in two ways: by calling fire_timer() directly, with
 * intervals too long to expire, and by letting real SDL timers post events that are polled and
 * handed to fire_timer_event(). In both cases advance_loop_count() ends a main-loop pass, and
 * firing depends on it: nothing fires before its first call, and a timer fires at most once
 * between two calls. Callbacks land in small targets whose counters the tests compare. The fixture
 * starts SDL and builds a new service for each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/drivers/timer_sdl.h"

using namespace GUI;

namespace {

const int NEVER_MS = 10000000; // long enough never to expire during a test

struct Client : public SignalTarget {

	// Must be set before remove_self() or recreate_self() runs; tick() and other() do without it.
	TimerSDL *timer = nullptr;
	int id = -1;
	int ticks = 0;
	int other_ticks = 0;
	int new_id = -1;
	bool use_other = false;

	void tick() { ticks++; }
	void other() { other_ticks++; }

	// The two increments differ so that the total shows how far the call got: 11 is one complete
	// call, 1 would be a call cut short at the removal.
	void remove_self() {
		ticks++;
		timer->remove_timer(id);
		ticks += 10; // runs to its end
	}
	// Gives up its slot before asking for a new timer, so the new one can get the same id while
	// the old callback is still running. The result goes to new_id, which lets a test compare it
	// with id.
	void recreate_self() {
		ticks++;
		timer->remove_timer(id);
		new_id = use_other ? timer->create_timer(Method(this, &Client::other), NEVER_MS)
						   : timer->create_timer(Method(this, &Client::tick), NEVER_MS);
	}
};

class TimerSDLTest : public ::testing::Test {
protected:
	TimerSDL *timer = nullptr;
	Client client;

	void SetUp() override {
		// Video is started as well because it brings up the event queue that the tests poll. If
		// this assertion fails, gtest skips the test body but still runs TearDown(), with timer
		// still null.
		ASSERT_EQ(SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO), 0) << SDL_GetError();
		timer = new TimerSDL;
		client.timer = timer;
	}
	void TearDown() override {
		if (timer) {
			// The timers stop before their service is deleted, and both steps come before
			// SDL_Quit() shuts down the timer subsystem.
			timer->remove_all_timers();
			delete timer;
		}
		SDL_Quit();
	}

	// waits for the next timer event, at most p_timeout_ms
	bool wait_timer_event(SDL_Event *r_event, unsigned int p_timeout_ms) {
		unsigned int start = SDL_GetTicks();
		// The unsigned difference gives the right elapsed time even when the tick counter wraps.
		while (SDL_GetTicks() - start < p_timeout_ms) {
			// Events of other kinds are taken off the queue and lost, so after a timeout r_event
			// may hold one of them.
			while (SDL_PollEvent(r_event)) {
				if (r_event->type == SDL_USEREVENT && r_event->user.code == TimerSDL::EVENT_CODE)
					return true;
			}
			SDL_Delay(2);
		}
		return false;
	}

	// one main-loop pass: every queued event, then the pass counter
	int run_pass() {
		int events = 0;
		SDL_Event ev;
		while (SDL_PollEvent(&ev)) {
			// Counts the events recognised as timer events, not the callbacks made: several events
			// of one timer add several here but only one tick.
			if (timer->fire_timer_event(ev))
				events++;
		}
		// Has to wait until the queue is empty; advancing between events would let one timer fire
		// again within the same pass.
		timer->advance_loop_count();
		return events;
	}

	// Throws queued events away without firing them, so that a later wait is not met by an old
	// one.
	void drain() {
		SDL_Event ev;
		while (SDL_PollEvent(&ev)) {
		}
	}
};

} // namespace

TEST_F(TimerSDLTest, IdsAreTheFirstFreeSlots) {

	EXPECT_EQ(timer->create_timer(Method(&client, &Client::tick), NEVER_MS), 0);
	EXPECT_EQ(timer->create_timer(Method(&client, &Client::tick), NEVER_MS), 1);
	EXPECT_EQ(timer->get_interval(1), NEVER_MS);
	timer->remove_timer(0);
	EXPECT_EQ(timer->get_interval(0), -1);
	// Slot 1 is still taken, so the freed 0 is reused first and the next timer has to go on to 2.
	EXPECT_EQ(timer->create_timer(Method(&client, &Client::other), NEVER_MS), 0);
	EXPECT_EQ(timer->create_timer(Method(&client, &Client::other), NEVER_MS), 2);
}

TEST_F(TimerSDLTest, AFullServiceRefusesANewTimer) {

	for (int i = 0; i < TimerSDL::MAX_TIMERS; i++)
		ASSERT_EQ(timer->create_timer(Method(&client, &Client::tick), NEVER_MS), i);
	EXPECT_EQ(timer->create_timer(Method(&client, &Client::tick), NEVER_MS), -1);
	// With every slot taken, the one freed here is the only id the next call can return.
	timer->remove_timer(4000);
	EXPECT_EQ(timer->create_timer(Method(&client, &Client::tick), NEVER_MS), 4000);
	timer->remove_all_timers();
	EXPECT_EQ(timer->get_interval(8191), -1);
}

TEST_F(TimerSDLTest, FiresAtMostOncePerPass) {

	int id = timer->create_timer(Method(&client, &Client::tick), NEVER_MS);
	// before the main loop's first pass ends, events are ignored
	timer->fire_timer(id);
	EXPECT_EQ(client.ticks, 0);

	timer->advance_loop_count();
	// Two calls within one pass stand for two queued events of the same timer; the second must
	// leave the count at 1.
	timer->fire_timer(id);
	timer->fire_timer(id);
	EXPECT_EQ(client.ticks, 1);

	timer->advance_loop_count();
	timer->fire_timer(id);
	EXPECT_EQ(client.ticks, 2);
	EXPECT_EQ(timer->get_loop_count(), 2);
}

TEST_F(TimerSDLTest, BadAndStaleIdsAreIgnored) {

	int id = timer->create_timer(Method(&client, &Client::tick), NEVER_MS);
	timer->remove_timer(id);
	timer->advance_loop_count();
	// One id below the range, the first one past its end, one just removed and one never created.
	for (int bad : { -1, (int)TimerSDL::MAX_TIMERS, id, 77 }) {
		EXPECT_EQ(timer->get_interval(bad), -1) << bad;
		// Setting an interval must not bring an empty slot to life, hence the same check before
		// and after.
		timer->set_interval(bad, 50);
		EXPECT_EQ(timer->get_interval(bad), -1) << bad;
		timer->fire_timer(bad);
		timer->remove_timer(bad);
	}
	EXPECT_EQ(client.ticks, 0);
}

TEST_F(TimerSDLTest, MethodRemovingItsOwnTimer) {

	client.id = timer->create_timer(Method(&client, &Client::remove_self), NEVER_MS);
	timer->advance_loop_count();
	timer->fire_timer(client.id);
	EXPECT_EQ(client.ticks, 11);
	EXPECT_EQ(timer->get_interval(client.id), -1);

	// A new pass is needed here: in the old one the once-per-pass limit alone would keep the count
	// at 11.
	timer->advance_loop_count();
	timer->fire_timer(client.id);
	EXPECT_EQ(client.ticks, 11);
}

TEST_F(TimerSDLTest, TimerRemadeInsideItsOwnCallbackIsConnected) {

	for (bool use_other : { false, true }) {
		SCOPED_TRACE(use_other ? "another method" : "the same method");
		Client c;
		c.timer = timer;
		c.use_other = use_other;
		c.id = timer->create_timer(Method(&c, &Client::recreate_self), NEVER_MS);

		timer->advance_loop_count();
		timer->fire_timer(c.id);
		EXPECT_EQ(c.ticks, 1);
		ASSERT_EQ(c.new_id, c.id); // the first free slot is its own

		// the new timer's method is connected and fires in later passes
		timer->advance_loop_count();
		timer->fire_timer(c.new_id);
		timer->advance_loop_count();
		timer->fire_timer(c.new_id);
		// recreate_self() ran once and added one tick. Two more passes then give 1 + 2 = 3 ticks
		// when tick() was connected, or 2 in other_ticks with ticks left at 1.
		if (use_other) {
			EXPECT_EQ(c.other_ticks, 2);
			EXPECT_EQ(c.ticks, 1);
		} else {
			EXPECT_EQ(c.ticks, 3);
		}
		// Frees the slot for the next round, and does so before c, the timer's target, goes out of
		// scope.
		timer->remove_timer(c.new_id);
	}
}

TEST_F(TimerSDLTest, TimerRemadeAndRemovedAgainInsideItsCallbackStaysGone) {

	// Its slot is freed, taken and freed again within one call, so the service returns from run()
	// to a slot that is empty although a timer was made in it meanwhile.
	struct Flicker : public SignalTarget {
		TimerSDL *timer;
		int id;
		int calls = 0;
		void run() {
			calls++;
			timer->remove_timer(id);
			int again = timer->create_timer(Method(this, &Flicker::run), NEVER_MS);
			timer->remove_timer(again);
		}
	} f;
	f.timer = timer;
	f.id = timer->create_timer(Method(&f, &Flicker::run), NEVER_MS);
	timer->advance_loop_count();
	timer->fire_timer(f.id);
	EXPECT_EQ(timer->get_interval(f.id), -1);
	timer->advance_loop_count();
	timer->fire_timer(f.id);
	EXPECT_EQ(f.calls, 1);
}

TEST_F(TimerSDLTest, TimerRemadeInsideItsCallbackForATargetThatDiesThere) {

	// Connects a new timer to the helper and deletes the helper while the service is still inside
	// the call to run(), so nothing after run() may touch that target.
	struct Owner : public SignalTarget {
		TimerSDL *timer;
		int id;
		Client *helper;
		void run() {
			timer->remove_timer(id);
			id = timer->create_timer(Method(helper, &Client::tick), NEVER_MS);
			delete helper; // dies before the call ends
			helper = nullptr;
		}
	} owner;
	owner.timer = timer;
	owner.helper = new Client;
	owner.id = timer->create_timer(Method(&owner, &Owner::run), NEVER_MS);
	// Kept apart because run() overwrites owner.id; the later comparison shows that the new timer
	// took the same slot.
	int first = owner.id;

	timer->advance_loop_count();
	timer->fire_timer(first); // the dead helper is never told (ASan)
	ASSERT_EQ(owner.id, first);
	EXPECT_EQ(timer->get_interval(owner.id), NEVER_MS);
	timer->advance_loop_count();
	timer->fire_timer(owner.id); // calls nothing
	timer->remove_timer(owner.id);
}

TEST_F(TimerSDLTest, DeadTargetEndsTheConnection) {

	Client *c = new Client;
	int id = timer->create_timer(Method(c, &Client::tick), NEVER_MS);
	// No counter can be read once the target is gone, so only a memory checker would notice a call
	// into it.
	delete c;
	timer->advance_loop_count();
	timer->fire_timer(id); // calls nothing (ASan)
	timer->remove_timer(id);
}

TEST_F(TimerSDLTest, ATimerWithoutIntervalNeverExpires) {

	int id = timer->create_timer(Method(&client, &Client::tick), 0);
	ASSERT_EQ(id, 0);
	// Zero is the interval of an existing timer that does not run, as distinct from -1 for no
	// timer.
	EXPECT_EQ(timer->get_interval(id), 0);
	SDL_Event ev;
	EXPECT_FALSE(wait_timer_event(&ev, 100));
	timer->remove_timer(id);
}

TEST_F(TimerSDLTest, RealTimerPostsEventsThatFireOnTheMainThread) {

	int id = timer->create_timer(Method(&client, &Client::tick), 20);
	ASSERT_GE(id, 0);
	unsigned int start = timer->get_ticks();
	// The 5000 ms limit keeps the loop from hanging when no events arrive.
	while (client.ticks < 3 && timer->get_ticks() - start < 5000) {
		run_pass();
		SDL_Delay(5);
	}
	EXPECT_GE(client.ticks, 3);
	// Three periods of 20 ms take about 60 ms. The bound of 30 leaves room for coarse timing, yet
	// a timer firing on every 5 ms pass would miss it.
	EXPECT_GE(timer->get_ticks() - start, 30u);
}

TEST_F(TimerSDLTest, QueuedEventsOfOneTimerFireOncePerPass) {

	int id = timer->create_timer(Method(&client, &Client::tick), 10);
	ASSERT_GE(id, 0);
	// Without this the whole queue would be handled in the first pass, where nothing fires.
	timer->advance_loop_count();
	SDL_Delay(200); // several expiries queue up meanwhile
	// Keeps further 10 ms expiries from joining the queue while the pass empties it.
	timer->set_interval(id, NEVER_MS);
	int events = run_pass();
	EXPECT_GE(events, 2);
	EXPECT_EQ(client.ticks, 1);
}

TEST_F(TimerSDLTest, QueuedEventOfARemovedTimerNeverFiresItsSuccessor) {

	int id = timer->create_timer(Method(&client, &Client::tick), 10);
	ASSERT_GE(id, 0);
	SDL_Event stale;
	// The event is copied out of the queue here, so it can still be delivered after its timer is
	// removed and the queue drained.
	ASSERT_TRUE(wait_timer_event(&stale, 5000));
	timer->remove_timer(id);
	drain();

	int successor = timer->create_timer(Method(&client, &Client::other), 10);
	// Both timers share one id, so the id alone cannot tell the old event from a new one.
	ASSERT_EQ(successor, id);
	timer->advance_loop_count();
	// True means the event was recognised as a timer event, even though it fires nothing.
	EXPECT_TRUE(timer->fire_timer_event(stale));
	EXPECT_EQ(client.other_ticks, 0);
	EXPECT_EQ(client.ticks, 0);

	// the successor's own events do fire it
	SDL_Event fresh;
	ASSERT_TRUE(wait_timer_event(&fresh, 5000));
	// Still the same pass as the stale event, so this also shows that the stale one did not use up
	// the successor's single firing.
	EXPECT_TRUE(timer->fire_timer_event(fresh));
	EXPECT_EQ(client.other_ticks, 1);
}

TEST_F(TimerSDLTest, OtherEventsAreNotTimerEvents) {

	int id = timer->create_timer(Method(&client, &Client::tick), NEVER_MS);
	timer->advance_loop_count();

	SDL_Event ev;
	ev.type = SDL_USEREVENT;
	ev.user.type = SDL_USEREVENT;
	ev.user.code = 1;
	ev.user.data1 = nullptr;
	ev.user.data2 = nullptr;
	EXPECT_FALSE(timer->fire_timer_event(ev));

	// The right code is not enough: data1 pointing at something foreign to the service must be
	// turned down too.
	int outside = 0;
	ev.user.code = TimerSDL::EVENT_CODE;
	ev.user.data1 = &outside;
	EXPECT_FALSE(timer->fire_timer_event(ev));

	// The user code still holds EVENT_CODE, so it is the type that has to rule this event out.
	ev.type = SDL_KEYDOWN;
	EXPECT_FALSE(timer->fire_timer_event(ev));
	EXPECT_EQ(client.ticks, 0);
	timer->remove_timer(id);
}

TEST_F(TimerSDLTest, IntervalZeroStopsTheTimerWithoutAStaleId) {

	int a = timer->create_timer(Method(&client, &Client::tick), 10);
	ASSERT_GE(a, 0);
	SDL_Event ev;
	ASSERT_TRUE(wait_timer_event(&ev, 5000));

	timer->set_interval(a, 0);
	EXPECT_EQ(timer->get_interval(a), 0); // still active
	// Lets an expiry already under way post its event, which drain() then discards; the following
	// 150 ms, fifteen old periods, must stay silent.
	SDL_Delay(50);
	drain();
	EXPECT_FALSE(wait_timer_event(&ev, 150));

	// a timer started afterwards is not stopped by removing the first
	int b = timer->create_timer(Method(&client, &Client::other), 10);
	ASSERT_GE(b, 0);
	// With the first timer stopped and the queue drained next, the event awaited below can only
	// come from b.
	timer->remove_timer(a);
	drain();
	ASSERT_TRUE(wait_timer_event(&ev, 5000));
	timer->advance_loop_count();
	EXPECT_TRUE(timer->fire_timer_event(ev));
	EXPECT_EQ(client.other_ticks, 1);
	EXPECT_EQ(client.ticks, 0);
}

TEST_F(TimerSDLTest, APositiveIntervalRestartsAStoppedTimer) {

	// stopped and given an interval again at once, as a running SDL timer
	// would have read the new interval at its next expiry
	int id = timer->create_timer(Method(&client, &Client::tick), 10);
	ASSERT_GE(id, 0);
	SDL_Event ev;
	ASSERT_TRUE(wait_timer_event(&ev, 5000));
	timer->set_interval(id, 0);
	timer->set_interval(id, 10);
	EXPECT_EQ(timer->get_interval(id), 10);
	// Discards events from before the restart, so that the next one shows the timer running again.
	drain();
	ASSERT_TRUE(wait_timer_event(&ev, 5000));
	timer->advance_loop_count();
	EXPECT_TRUE(timer->fire_timer_event(ev));
	EXPECT_EQ(client.ticks, 1);

	// a timer made without an interval starts when it gets one
	int idle = timer->create_timer(Method(&client, &Client::other), 0);
	ASSERT_GE(idle, 0);
	// Leaves idle as the only timer, so the next event has to be its own.
	timer->remove_timer(id);
	timer->set_interval(idle, 10);
	drain();
	ASSERT_TRUE(wait_timer_event(&ev, 5000));
	timer->advance_loop_count();
	EXPECT_TRUE(timer->fire_timer_event(ev));
	EXPECT_EQ(client.other_ticks, 1);
}

TEST_F(TimerSDLTest, NewIntervalAppliesFromTheNextExpiry) {

	int id = timer->create_timer(Method(&client, &Client::tick), 10);
	ASSERT_GE(id, 0);
	SDL_Event ev;
	ASSERT_TRUE(wait_timer_event(&ev, 5000));
	timer->set_interval(id, 400);
	EXPECT_EQ(timer->get_interval(id), 400);
	// at most one expiry of the old interval can still come; then the wait is long
	SDL_Delay(60);
	drain();
	unsigned int start = SDL_GetTicks();
	ASSERT_TRUE(wait_timer_event(&ev, 5000));
	// About 60 of the 400 ms have passed before start is read, which leaves roughly 340; the bound
	// of 250 allows for timing slack but is far above the old 10 ms.
	EXPECT_GE(SDL_GetTicks() - start, 250u);
}
