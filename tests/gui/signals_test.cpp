/*
 * Checks how signals run bound member functions of SignalTarget objects and how both sides survive
 * the other's death. Receivers write "name.method" into a shared log, and tests compare that log
 * and the connection count with what is expected. Many receiver methods act on the signal that is
 * calling them: they disconnect, connect, clear, delete or call it again. A few checks show up
 * only under ASan, since a wrong access need not change the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/geometry.h"
#include "gui/signals/signals.h"

using namespace GUI;

namespace {

// Shared by all receivers, so it gives the order of calls across objects. SetUp() empties it for
// each test.
std::vector<std::string> call_log;

// Each action logs itself before it acts, so the entry exists even if the action ends the signal.
// The pointers an action uses must be set before the call; the actions do not check them for null.
struct Receiver : public SignalTarget {

	std::string name;
	Signal<Method> *signal = nullptr; // the signal the actions work on
	// kill_victim() deletes this, so it must then come from new. disconnect_victim_b() only names
	// the target, and an object on the stack will do.
	Receiver *victim = nullptr;
	// The target connect_other() tries to add during a call.
	Receiver *late = nullptr;
	// Starting above 0 keeps nested() from making its inner call.
	int depth = 0;

	explicit Receiver(const std::string &p_name) :
			name(p_name) {}

	void a() { call_log.push_back(name + ".a"); }
	void b() { call_log.push_back(name + ".b"); }

	void disconnect_self() {
		call_log.push_back(name + ".disconnect_self");
		signal->disconnect(this, &Receiver::disconnect_self);
	}
	void connect_other() {
		call_log.push_back(name + ".connect_other");
		signal->connect(late, &Receiver::a);
	}
	void kill_victim() {
		call_log.push_back(name + ".kill_victim");
		delete victim;
		// A later run then deletes a null pointer, which does nothing.
		victim = nullptr;
	}
	void clear_signal() {
		call_log.push_back(name + ".clear");
		signal->clear();
	}
	// The signal dies while its own call() is still on the stack. Only the receiver's own field is
	// touched afterwards.
	void delete_signal() {
		call_log.push_back(name + ".delete_signal");
		delete signal;
		signal = nullptr;
	}
	void nested() {
		call_log.push_back(name + ".nested");
		// The first entry raises depth to 1 and calls the signal; the entry made by that inner
		// call sees 1 and returns, so the recursion is one level deep.
		if (depth++ == 0) {
			signal->call();
			// the purge asked for inside waits for the outermost call
			call_log.push_back("inner done");
		}
	}
	void disconnect_self_and_purge() {
		call_log.push_back(name + ".disconnect_self_and_purge");
		signal->disconnect(this, &Receiver::disconnect_self_and_purge);
		signal->purge(); // waits for the call to end
	}
	// Runs on every call of the signal; once the pair is gone, asking again changes nothing.
	void disconnect_victim_b() {
		call_log.push_back(name + ".disconnect_victim_b");
		signal->disconnect(victim, &Receiver::b);
	}
};

// Adds nothing, so a base member can be bound through a pointer to a derived object.
struct Derived : public Receiver {
	using Receiver::Receiver;
};

// The two counters, here and in Override, tell which body of hook() ran.
struct Base : public SignalTarget {
	int base_calls = 0;
	virtual void hook() { base_calls++; }
	virtual ~Base() {}
};

struct Override : public Base {
	int override_calls = 0;
	void hook() override { override_calls++; }
};

// Keeps what each slot received, so tests can see whether one receiver's changes reach the next.
struct ArgReceiver : public SignalTarget {
	std::vector<String> strings;
	std::vector<Point> points;
	int key_calls = 0;
	unsigned long unicode = 0, code = 0;
	bool pressed = false, repeat = false;
	int mods = 0;
	bool flag = false;

	// The value is stored first and changed after, so only a shared argument would show the 'X'
	// elsewhere.
	void take_string(String p_str) {
		strings.push_back(p_str);
		p_str += 'X'; // changes only this call's copy
	}
	void take_point(Point p_point) {
		points.push_back(p_point);
		p_point.x = -1;
	}
	// Each argument has its own field, so a mix-up in passing them would show.
	void key(unsigned long p_unicode, unsigned long p_code, bool p_pressed, bool p_repeat, int p_mods) {
		key_calls++;
		unicode = p_unicode;
		code = p_code;
		pressed = p_pressed;
		repeat = p_repeat;
		mods = p_mods;
	}
	void toggled(bool p_on) { flag = p_on; }
};

class SignalTest : public ::testing::Test {
protected:
	void SetUp() override { call_log.clear(); }
};

} // namespace

TEST_F(SignalTest, ConnectionsRunInConnectionOrderWithoutDuplicates) {

	Signal<Method> s;
	Receiver r1("r1"), r2("r2");
	s.connect(&r2, &Receiver::b);
	s.connect(&r1, &Receiver::a);
	s.connect(&r2, &Receiver::b); // same pair again: ignored
	s.connect(&r2, &Receiver::a);
	// Four connects but three connections: identity is target and method together, so r2 counts
	// once for b and once for a.
	EXPECT_EQ(s.get_connection_count(), 3);

	s.call();
	s.call();
	std::vector<std::string> once = { "r2.b", "r1.a", "r2.a" };
	std::vector<std::string> twice = once;
	// The second call must repeat the order of the first.
	twice.insert(twice.end(), once.begin(), once.end());
	EXPECT_EQ(call_log, twice);
}

TEST_F(SignalTest, CallWithoutConnectionsDoesNothing) {

	Signal<Method> s;
	s.call();
	EXPECT_TRUE(call_log.empty());
	// The calling state has to be back to false even when there was nothing to run.
	EXPECT_FALSE(s.is_calling());
}

TEST_F(SignalTest, TwoMethodsOfOneObjectAndItsDeath) {

	Signal<Method> s;
	// On the heap, so the test chooses when the target dies.
	Receiver *r = new Receiver("r");
	s.connect(r, &Receiver::a);
	s.connect(r, &Receiver::b);
	s.disconnect(r, &Receiver::a);
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.b" }));

	// the record of the signal survives the first release, so the death
	// still reaches the signal
	delete r;
	// Deleting the target alone ends the connection; nothing was disconnected by hand.
	EXPECT_EQ(s.get_connection_count(), 0);
	call_log.clear();
	s.call();
	EXPECT_TRUE(call_log.empty());
}

TEST_F(SignalTest, DisconnectingAPairNotConnectedChangesNothing) {

	Signal<Method> s;
	Receiver r("r"), other("other");
	s.connect(&r, &Receiver::a);
	// Shares only the target with the real connection, and the next line shares only the method.
	// Neither is enough.
	s.disconnect(&r, &Receiver::b);
	s.disconnect(&other, &Receiver::a);
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.a" }));
}

TEST_F(SignalTest, MethodDisconnectingItselfDuringTheCall) {

	Signal<Method> s;
	Receiver r("r"), after("after");
	r.signal = &s;
	s.connect(&r, &Receiver::disconnect_self);
	s.connect(&after, &Receiver::a);

	// In the first call r removes itself and the walk still reaches after; the second call finds
	// only after, so three entries.
	s.call();
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.disconnect_self", "after.a", "after.a" }));
	EXPECT_EQ(s.get_connection_count(), 1);
}

TEST_F(SignalTest, ConnectDuringTheCallIsIgnoredForGood) {

	Signal<Method> s;
	Receiver r("r"), late("late");
	r.signal = &s;
	r.late = &late;
	s.connect(&r, &Receiver::connect_other);

	// The second call shows that the connection was dropped and not merely put off until the first
	// call ended.
	s.call();
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.connect_other", "r.connect_other" }));
	EXPECT_EQ(s.get_connection_count(), 1);
}

TEST_F(SignalTest, NestedCallRunsLiveConnectionsAndPurgesAtTheOutermostEnd) {

	Signal<Method> s;
	// The connection order matters: first marks victim.b before the walk gets there, and outer
	// starts the inner call last.
	Receiver first("first"), victim("victim"), outer("outer");
	first.signal = &s;
	first.victim = &victim;
	outer.signal = &s;
	s.connect(&first, &Receiver::disconnect_victim_b);
	s.connect(&victim, &Receiver::b);
	s.connect(&outer, &Receiver::nested);

	s.call();
	// inner call: first runs again (victim.b is already marked); the inner
	// end leaves the marked record in place, the outer end releases it
	EXPECT_EQ(call_log, std::vector<std::string>({ "first.disconnect_victim_b", "outer.nested",
										"first.disconnect_victim_b", "outer.nested", "inner done" }));
	EXPECT_FALSE(s.is_calling());
	// Three were connected; victim.b is gone and the others remain.
	EXPECT_EQ(s.get_connection_count(), 2);

	call_log.clear();
	// A depth above 0 turns the inner call off, so this run shows one plain walk.
	outer.depth = 1;
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "first.disconnect_victim_b", "outer.nested" }));
}

TEST_F(SignalTest, TargetDestroyedDuringTheCallIsSkippedAndNeverTouched) {

	Signal<Method> s;
	Receiver killer("killer");
	Receiver *victim = new Receiver("victim");
	killer.victim = victim;
	s.connect(&killer, &Receiver::kill_victim);
	s.connect(victim, &Receiver::a);
	s.connect(victim, &Receiver::b);

	// Both of the victim's connections lie ahead in the walk when it dies, so neither a nor b may
	// run.
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "killer.kill_victim" }));
	EXPECT_EQ(s.get_connection_count(), 1);
	// the released records were not reported to the dead target (ASan)
	call_log.clear();
	killer.victim = nullptr;
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "killer.kill_victim" }));
}

TEST_F(SignalTest, TargetKillingItselfInItsOwnMethod) {

	struct SelfDestruct : public SignalTarget {
		// The count lives outside the object, which no longer exists when it is read.
		int *calls;
		void go() {
			(*calls)++;
			// Nothing of the object may be used after this, by go() or by the signal.
			delete this;
		}
	};
	Signal<Method> s;
	int calls = 0;
	SelfDestruct *d = new SelfDestruct;
	d->calls = &calls;
	Receiver after("after");
	s.connect(d, &SelfDestruct::go);
	s.connect(&after, &Receiver::a);
	s.call();
	// A connection left to the freed object would be called here.
	s.call();
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(call_log, std::vector<std::string>({ "after.a", "after.a" }));
}

TEST_F(SignalTest, ClearDuringTheCallReportsAndSkipsTheRest) {

	Signal<Method> s;
	Receiver r("r"), rest("rest");
	r.signal = &s;
	s.connect(&r, &Receiver::clear_signal);
	s.connect(&rest, &Receiver::a);

	// The capture must start before the call, because clear() reports from inside it.
	testing::internal::CaptureStdout();
	s.call();
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("ERROR: at gui/signals/signals.h:"), std::string::npos) << out;
	EXPECT_NE(out.find(" DO NOT CLEAR A SIGNAL IN THE MIDDLE OF A CALL() "), std::string::npos) << out;
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.clear" }));
	// The report does not stop the clearing: the connections are gone, and rest was not reached.
	EXPECT_EQ(s.get_connection_count(), 0);

	call_log.clear();
	s.call();
	EXPECT_TRUE(call_log.empty());
}

TEST_F(SignalTest, ClearAfterATargetDiedInTheSameCallTellsOnlyLiveTargets) {

	Signal<Method> s;
	Receiver killer("killer");
	Receiver *victim = new Receiver("victim");
	Receiver clearer("clearer");
	killer.victim = victim;
	clearer.signal = &s;
	s.connect(&killer, &Receiver::kill_victim);
	s.connect(victim, &Receiver::a);
	s.connect(&clearer, &Receiver::clear_signal);

	// When clearer runs, victim has already been freed by the first method, so clear() has dead
	// and live targets to tell apart.
	testing::internal::CaptureStdout();
	s.call();
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(call_log, std::vector<std::string>({ "killer.kill_victim", "clearer.clear" }));
	EXPECT_EQ(s.get_connection_count(), 0);
	// killer and clearer were told; a later connect works normally
	s.connect(&killer, &Receiver::a);
	call_log.clear();
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "killer.a" }));
}

TEST_F(SignalTest, PurgeAskedForDuringTheCallWaitsForItsEnd) {

	Signal<Method> s;
	Receiver r("r"), after("after");
	r.signal = &s;
	s.connect(&r, &Receiver::disconnect_self_and_purge);
	s.connect(&after, &Receiver::a);

	s.call(); // the walk goes on past the marked record (ASan)
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.disconnect_self_and_purge", "after.a" }));
	// Only r's connection is released, and after the walk has passed on to after.
	EXPECT_EQ(s.get_connection_count(), 1);

	call_log.clear();
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "after.a" }));
	// r's record of the signal went with the released connection
	s.connect(&r, &Receiver::a);
	// Leaves r with no connection at the end of the test, after a second round of connecting to
	// the same signal.
	s.disconnect(&r, &Receiver::a);
}

TEST_F(SignalTest, ClearWhenIdleReleasesEverything) {

	Signal<Method> s;
	Receiver r("r");
	s.connect(&r, &Receiver::a);
	s.connect(&r, &Receiver::b);
	// No call is running, so the connections can go at once.
	s.clear();
	s.call();
	EXPECT_TRUE(call_log.empty());
	// the target's record is gone: connecting again and dying is clean
	s.connect(&r, &Receiver::a);
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.a" }));
}

TEST_F(SignalTest, SignalDestroyedDuringItsOwnCallStopsTheCall) {

	// Made with new because delete_signal() frees it. The test itself must not touch s after the
	// call.
	Signal<Method> *s = new Signal<Method>;
	Receiver r("r"), after("after");
	r.signal = s;
	s->connect(&r, &Receiver::delete_signal);
	s->connect(&after, &Receiver::a);

	testing::internal::CaptureStdout();
	s->call(); // reads nothing of the freed signal afterwards (ASan)
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find(" DO NOT DELETE A SIGNAL IN THE MIDDLE OF A CALL() "), std::string::npos) << out;
	EXPECT_NE(out.find(" DO NOT CLEAR A SIGNAL IN THE MIDDLE OF A CALL() "), std::string::npos) << out;
	// The two reports have an order: deletion is reported first, then the clearing it causes.
	EXPECT_LT(out.find("DO NOT DELETE"), out.find("DO NOT CLEAR"));
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.delete_signal" }));
	// both targets were told: their deaths must not reach the dead signal
}

TEST_F(SignalTest, SignalDestroyedInsideANestedCall) {

	// The first run calls the signal again from inside and the second deletes it, so two call()
	// levels are open when the signal dies.
	struct Owner : public SignalTarget {
		Signal<Method> *signal;
		int calls = 0;
		void go() {
			calls++;
			if (calls == 1)
				signal->call();
			else
				delete signal;
		}
	};
	Owner o;
	o.signal = new Signal<Method>;
	o.signal->connect(&o, &Owner::go);
	testing::internal::CaptureStdout();
	o.signal->call();
	testing::internal::GetCapturedStdout();
	// Both levels have to end without running go() a third time.
	EXPECT_EQ(o.calls, 2);
}

TEST_F(SignalTest, SignalDestroyedAfterItsTargetDiedInTheSameCall) {

	Signal<Method> *s = new Signal<Method>;
	Receiver killer("killer");
	Receiver *victim = new Receiver("victim");
	Receiver deleter("deleter");
	killer.victim = victim;
	deleter.signal = s;
	s->connect(&killer, &Receiver::kill_victim);
	s->connect(victim, &Receiver::a);
	// Last in order: the victim must already be dead when the destructor goes through the targets.
	s->connect(&deleter, &Receiver::delete_signal);

	testing::internal::CaptureStdout();
	s->call(); // the destructor must not tell the dead victim (ASan)
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(call_log, std::vector<std::string>({ "killer.kill_victim", "deleter.delete_signal" }));
}

TEST_F(SignalTest, SignalDeathEndsTheTargetsRecords) {

	// Declared outside the block so that it outlives the signal.
	Receiver r("r");
	{
		Signal<Method> s;
		s.connect(&r, &Receiver::a);
		s.connect(&r, &Receiver::b);
	}
	// r's destructor would reach a dead signal if a record were left (ASan)
	Signal<Method> other;
	other.connect(&r, &Receiver::a);
	other.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.a" }));
}

TEST_F(SignalTest, OneTargetOnManySignals) {

	Receiver *r = new Receiver("r");
	Signal<Method> s1, s2, s3;
	// r is on three signals, and one of them is left again before r dies. Its death must reach s1
	// and s3 and ask nothing of s2.
	s1.connect(r, &Receiver::a);
	s2.connect(r, &Receiver::b);
	s3.connect(r, &Receiver::a);
	s2.disconnect(r, &Receiver::b);
	delete r;
	s1.call();
	s2.call();
	s3.call();
	EXPECT_TRUE(call_log.empty());
	EXPECT_EQ(s1.get_connection_count() + s2.get_connection_count() + s3.get_connection_count(), 0);
}

TEST_F(SignalTest, BoundMethodsMadeByTheCaller) {

	Signal<Method> s;
	Derived d("d");
	// a member of the base class bound through the derived object
	Method m(&d, &Receiver::a);
	// The target is returned as its SignalTarget part, whatever class the method was bound
	// through.
	EXPECT_EQ(m.get_target(), static_cast<SignalTarget *>(&d));
	// Two methods built separately are equal when target and member match, which is what makes the
	// second connect below a duplicate.
	EXPECT_TRUE(m == Method(&d, &Receiver::a));
	EXPECT_FALSE(m == Method(&d, &Receiver::b));
	s.connect(m);
	s.connect(&d, &Receiver::a); // same identity: ignored
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "d.a" }));

	Signal<Method1<bool> > toggled;
	ArgReceiver ar;
	toggled.connect(Method1<bool>(&ar, &ArgReceiver::toggled));
	toggled.call(true);
	EXPECT_TRUE(ar.flag);

	// an empty method cannot be connected
	testing::internal::CaptureStdout();
	s.connect(Method());
	EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: at "), std::string::npos);
	// The empty method was reported and not added.
	EXPECT_EQ(s.get_connection_count(), 1);
}

TEST_F(SignalTest, VirtualMembersDispatchThroughTheObject) {

	Signal<Method> s;
	Override o;
	// Both the pointer and the member name the base class, yet the override has to run.
	s.connect(static_cast<Base *>(&o), &Base::hook);
	s.call();
	EXPECT_EQ(o.override_calls, 1);
	EXPECT_EQ(o.base_calls, 0);
}

TEST_F(SignalTest, ArgumentsAreFreshCopiesForEachConnection) {

	ArgReceiver r1, r2;
	Signal<Method1<String> > text;
	text.connect(&r1, &ArgReceiver::take_string);
	text.connect(&r2, &ArgReceiver::take_string);
	String s("abc");
	text.call(s);
	ASSERT_EQ(r1.strings.size(), 1u);
	ASSERT_EQ(r2.strings.size(), 1u);
	EXPECT_TRUE(r1.strings[0] == "abc");
	// If the argument were passed on from r1, this would be "abcX".
	EXPECT_TRUE(r2.strings[0] == "abc");
	EXPECT_TRUE(s == "abc");

	Signal<Method1<Point> > size;
	size.connect(&r1, &ArgReceiver::take_point);
	size.connect(&r2, &ArgReceiver::take_point);
	size.call(Point(3, 4));
	// r1 set x to -1 in its own copy; r2 must still get 3.
	EXPECT_EQ(r2.points.at(0), Point(3, 4));
}

TEST_F(SignalTest, FiveArgumentKeySignal) {

	ArgReceiver r;
	Signal<Method5<unsigned long, unsigned long, bool, bool, int> > key;
	key.connect(&r, &ArgReceiver::key);
	// Neighbours of the same type have different values, 65 and 12, true and false, so swapped
	// arguments would fail the checks below.
	key.call(65ul, 12ul, true, false, 0x2400);
	EXPECT_EQ(r.key_calls, 1);
	EXPECT_EQ(r.unicode, 65ul);
	EXPECT_EQ(r.code, 12ul);
	EXPECT_TRUE(r.pressed);
	EXPECT_FALSE(r.repeat);
	EXPECT_EQ(r.mods, 0x2400);
}

TEST_F(SignalTest, CopiedTargetStartsWithoutConnections) {

	Signal<Method> s;
	Receiver *original = new Receiver("r");
	s.connect(original, &Receiver::a);
	// Copies the SignalTarget part too, yet the copy must not take over the original's record of
	// s.
	Receiver *copy = new Receiver(*original);
	delete copy; // must not end the original's connection
	s.call();
	EXPECT_EQ(call_log, std::vector<std::string>({ "r.a" }));
	// The original still has its record, so its death ends the connection and the last call logs
	// nothing.
	delete original;
	call_log.clear();
	s.call();
	EXPECT_TRUE(call_log.empty());
}
