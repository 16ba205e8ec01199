#include "core/audio_lock.h"

#include "core/sound_driver_manager.h"

#include <atomic>
#include <climits>
#include <chrono>

namespace {

typedef std::chrono::steady_clock Clock;

// The levels are the calling thread's own, as the lock is: a test that
// mixes on a thread of its own takes it there too.
thread_local int lock_depth = 0;

// pairs waiting for the outermost release of this thread's hold
struct UnlockCall {
	AudioUnlockCall call;
	void *data;
};
thread_local UnlockCall unlock_calls[MAX_AUDIO_UNLOCK_CALLS];
thread_local int unlock_call_count = 0;

// the record is changed only while the lock is held
std::atomic<bool> probe_enabled{ false };
thread_local Clock::time_point probe_start;
double probe_longest_ms = 0;
int probe_holds = 0;
thread_local long long probe_hold_frames = 0;
long long probe_most_frames = 0;

void run_unlock_calls() {
	// a call may queue another (it runs at once: the lock is free)
	while (unlock_call_count > 0) {
		UnlockCall c = unlock_calls[--unlock_call_count];
		c.call(c.data);
	}
}

} // namespace

void lock_audio() {
	SoundDriverManager::lock_driver();
	if (lock_depth++ == 0 && probe_enabled.load(std::memory_order_relaxed)) {
		probe_start = Clock::now();
		probe_hold_frames = 0;
	}
}

void unlock_audio() {
	if (lock_depth > 0 && --lock_depth == 0 && probe_enabled.load(std::memory_order_relaxed)) {
		double ms = std::chrono::duration<double, std::milli>(Clock::now() - probe_start).count();
		if (ms > probe_longest_ms)
			probe_longest_ms = ms;
		if (probe_hold_frames > probe_most_frames)
			probe_most_frames = probe_hold_frames;
		probe_holds++;
	}
	SoundDriverManager::unlock_driver();
	if (lock_depth == 0)
		run_unlock_calls();
}

bool is_audio_locked() {
	return lock_depth > 0;
}

void call_after_audio_unlock(AudioUnlockCall p_call, void *p_data) {
	if (!p_call)
		return;
	if (lock_depth == 0) {
		p_call(p_data);
		return;
	}
	for (int i = 0; i < unlock_call_count; i++) {
		if (unlock_calls[i].call == p_call && unlock_calls[i].data == p_data)
			return;
	}
	if (unlock_call_count == MAX_AUDIO_UNLOCK_CALLS) {
		p_call(p_data); // no room: correct, only not deferred
		return;
	}
	unlock_calls[unlock_call_count++] = UnlockCall{ p_call, p_data };
}

void cancel_after_audio_unlock(AudioUnlockCall p_call, void *p_data) {
	for (int i = 0; i < unlock_call_count; i++) {
		if (unlock_calls[i].call == p_call && unlock_calls[i].data == p_data) {
			unlock_calls[i] = unlock_calls[--unlock_call_count];
			return;
		}
	}
}

namespace AudioLockProbe {

void set_enabled(bool p_enabled) {
	if (p_enabled && !probe_enabled.load()) {
		reset();
		// a hold already running is timed from now on
		if (lock_depth > 0) {
			probe_start = Clock::now();
			probe_hold_frames = 0;
		}
	}
	probe_enabled = p_enabled;
}

bool is_enabled() {
	return probe_enabled.load();
}

void reset() {
	probe_longest_ms = 0;
	probe_holds = 0;
	probe_most_frames = 0;
}

double get_longest_hold_ms() {
	return probe_longest_ms;
}

int get_hold_count() {
	return probe_holds;
}

void count_frames(int p_frames) {
	if (lock_depth > 0 && p_frames > 0 && probe_enabled.load(std::memory_order_relaxed))
		probe_hold_frames += p_frames;
}

int get_most_frames_in_a_hold() {
	return probe_most_frames > INT_MAX ? INT_MAX : (int)probe_most_frames;
}

} // namespace AudioLockProbe
