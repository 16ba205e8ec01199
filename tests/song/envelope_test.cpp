/*
 * Pins down how Envelope keeps its nodes and reads values between them. The node list stays sorted
 * with no two equal ticks, its first node at tick 0, and edits are clamped or refused to keep it
 * so. Loop points are node indices, which means that inserting and deleting nodes has to move them
 * too. Tests build a list with make_envelope, edit it, and compare the whole list or check the
 * general rules.
 */
#include "song/envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<int, int>> NodeList;

// The range is set before the nodes are added, because adding clamps values to it. The false
// passed to add_node leaves the loop points where they are.
Envelope make_envelope(const NodeList &p_nodes, int p_min = -128, int p_max = 127) {
	Envelope env;
	env.set_min_value(p_min);
	env.set_max_value(p_max);
	for (const auto &n : p_nodes)
		EXPECT_GE(env.add_node(n.first, n.second, false), 0);
	return env;
}

// Copies the nodes into pairs, so that a test can compare the complete list at once and notice
// changes to nodes it did not mean to touch.
NodeList nodes_of(const Envelope &p_env) {
	NodeList l;
	for (int i = 0; i < p_env.get_node_count(); i++)
		l.push_back({ p_env.get_node(i)->tick, p_env.get_node(i)->value });
	return l;
}

// node 0 at tick 0, strictly increasing ticks, nothing past 9999, values in range
void expect_invariants(const Envelope &p_env) {
	int n = p_env.get_node_count();
	// A failed ASSERT leaves just this helper, not the calling test, so a caller that must stop
	// has to ask HasFailure itself.
	ASSERT_GE(n, 0);
	ASSERT_LE(n, Envelope::MAX_NODES);
	if (n == 0)
		return;
	EXPECT_EQ(p_env.get_node(0)->tick, 0);
	for (int i = 0; i < n; i++) {
		const Envelope::Node *node = p_env.get_node(i);
		EXPECT_LE(node->tick, Envelope::MAX_TICK);
		EXPECT_GE(node->value, p_env.get_min_value());
		EXPECT_LE(node->value, p_env.get_max_value());
		if (i > 0) {
			EXPECT_LT(p_env.get_node(i - 1)->tick, node->tick) << "nodes " << i - 1 << " and " << i;
		}
	}
}

} // namespace

TEST(Envelope, InterpolatesAtAndBetweenNodes) {
	// The integer lookup cuts the fraction: tick 9 is 64*9/10 = 57.6 and reads as 57. Before the
	// first node and past the last one, the value of that end node holds.
	Envelope env = make_envelope({ { 0, 0 }, { 10, 64 }, { 20, 0 }, { 23, -10 } });
	struct {
		int tick;
		int value;
	} cases[] = {
		{ -100, 0 }, { 0, 0 }, { 5, 32 }, { 9, 57 }, { 10, 64 }, { 15, 32 }, { 20, 0 },
		// truncation toward zero on a falling slope: -10/3 is -3, not -4
		{ 21, -3 }, { 22, -6 }, { 23, -10 }, { 24, -10 }, { 100000, -10 }
	};
	for (const auto &c : cases) {
		EXPECT_EQ(env.get_value_at_pos(c.tick), c.value) << "tick " << c.tick;
		// The float lookup keeps the fraction the integer one cuts, so the two may differ by less
		// than 1, as 57.6 and 57 do at tick 9.
		EXPECT_NEAR(env.get_value_at_pos((float)c.tick), (float)c.value, 1.0f) << "tick " << c.tick;
	}
	// A quarter of the way from 0 to 64 over ten ticks: 2.5 * 6.4 = 16.
	EXPECT_FLOAT_EQ(env.get_value_at_pos(2.5f), 16.0f);
	EXPECT_FLOAT_EQ(env.get_value_at_pos(21.0f), -10.0f / 3.0f);
	// NaN has no place among the ticks and gives the value of the last node.
	EXPECT_FLOAT_EQ(env.get_value_at_pos(NAN), -10.0f);
}

TEST(Envelope, FewNodesGiveNoValue) {
	Envelope none;
	for (int t : { -1, 0, 1, 50 }) {
		EXPECT_EQ(none.get_value_at_pos(t), Envelope::NO_VALUE);
		EXPECT_EQ(none.get_value_at_pos((float)t), (float)Envelope::NO_VALUE);
	}
	EXPECT_EQ(none.get_value_at_pos(NAN), (float)Envelope::NO_VALUE);

	// a single node: nothing up to tick 0, its value after it
	Envelope one = make_envelope({ { 0, 40 } });
	// Tick 0 has no value here although the node sits on it; with two or more nodes, tick 0 does
	// give the first node's value.
	EXPECT_EQ(one.get_value_at_pos(-5), Envelope::NO_VALUE);
	EXPECT_EQ(one.get_value_at_pos(0), Envelope::NO_VALUE);
	EXPECT_EQ(one.get_value_at_pos(1), 40);
	EXPECT_EQ(one.get_value_at_pos(9999), 40);
	EXPECT_EQ(one.get_value_at_pos(0.5f), 40.0f);
}

TEST(Envelope, FirstNodeLandsAtTickZero) {
	Envelope env;
	// The first node goes to tick 0 whatever tick was asked for, and the result is the index it
	// got.
	EXPECT_EQ(env.add_node(50, 7, false), 0);
	EXPECT_EQ(nodes_of(env), (NodeList{ { 0, 7 } }));
	Envelope neg;
	EXPECT_EQ(neg.add_node(-20, 3, false), 0);
	EXPECT_EQ(nodes_of(neg), (NodeList{ { 0, 3 } }));
}

TEST(Envelope, AddNodeRefusals) {
	Envelope env = make_envelope({ { 0, 0 }, { 10, 1 } });
	// A tick that is already taken is refused with -1 and the node there keeps its value.
	EXPECT_EQ(env.add_node(10, 5, false), -1);
	EXPECT_EQ(env.add_node(0, 5, false), -1);
	// a negative tick would land at index 0 beside the node at tick 0
	EXPECT_EQ(env.add_node(-1, 5, false), -1);
	EXPECT_EQ(env.add_node(-30000, 5, false), -1);
	EXPECT_EQ(nodes_of(env), (NodeList{ { 0, 0 }, { 10, 1 } }));

	// past the tick limit: lands on 9999 once, then meets the node there
	EXPECT_EQ(env.add_node(20000, 2, false), 2);
	// 20000 was cut to 9999 and stored. 12000 is cut to the same tick, which is now taken, so it
	// is refused as a duplicate.
	EXPECT_EQ(env.get_node(2)->tick, 9999);
	EXPECT_EQ(env.add_node(12000, 3, false), -1);
	EXPECT_EQ(env.add_node(9999, 3, false), -1);
	expect_invariants(env);

	Envelope full;
	for (int i = 0; i < Envelope::MAX_NODES; i++)
		EXPECT_EQ(full.add_node(i * 10, 0, false), i);
	// Tick 5 is free between 0 and 10, so the refusal can only come from the list being full.
	EXPECT_EQ(full.add_node(5, 0, false), -1);
	EXPECT_EQ(full.get_node_count(), Envelope::MAX_NODES);
}

TEST(Envelope, AddNodeInsertsInTickOrder) {
	Envelope env = make_envelope({ { 0, 0 }, { 30, 30 } });
	// The result is the index at which the node landed: 10 goes in at 1 and pushes 30 to 2, then
	// 20 takes 2, and 40 is appended at 4.
	EXPECT_EQ(env.add_node(10, 10, false), 1);
	EXPECT_EQ(env.add_node(20, 20, false), 2);
	EXPECT_EQ(env.add_node(40, 40, false), 4);
	EXPECT_EQ(nodes_of(env), (NodeList{ { 0, 0 }, { 10, 10 }, { 20, 20 }, { 30, 30 }, { 40, 40 } }));
}

TEST(Envelope, SetNodeKeepsNeighbourOrder) {
	struct {
		int index, tick;
		int expect_tick;
	} cases[] = {
		{ 2, 5, 11 }, // at or before the previous node: just after it
		{ 1, 25, 19 }, // at or past the next node: just before it
		{ 1, -7, 1 },
		{ 0, 8, 0 }, // node 0 stays at tick 0
		{ 3, 20000, 9999 }, // last node: clamped to the limit
		{ 3, 31, 31 },
	};
	for (const auto &c : cases) {
		// A new envelope for each case, so the expected ticks follow from neighbours at 0, 10, 20
		// and 30: node 2 sent to 5 stops at 10+1 = 11, node 1 sent to 25 stops at 20-1 = 19.
		Envelope env = make_envelope({ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 } });
		env.set_node(c.index, c.tick, 5);
		EXPECT_EQ(env.get_node(c.index)->tick, c.expect_tick) << "node " << c.index << " to " << c.tick;
		EXPECT_EQ(env.get_node(c.index)->value, 5);
		expect_invariants(env);
	}
}

TEST(Envelope, SetNodeClampsValuesAndIgnoresBadIndex) {
	Envelope env = make_envelope({ { 0, 0 }, { 10, 0 } }, 0, 64);
	env.set_node(1, 10, 100);
	EXPECT_EQ(env.get_node(1)->value, 64);
	env.set_node(1, 10, -3);
	EXPECT_EQ(env.get_node(1)->value, 0);
	// Index 2 equals the node count and -1 lies below the list; both are ignored, and set_node
	// does not append.
	env.set_node(2, 50, 10);
	env.set_node(-1, 50, 10);
	EXPECT_EQ(nodes_of(env), (NodeList{ { 0, 0 }, { 10, 0 } }));

	// adding clamps as well
	EXPECT_EQ(env.add_node(5, 200, false), 1);
	EXPECT_EQ(env.get_node(1)->value, 64);
}

TEST(Envelope, SetNodeAtTheTickLimit) {
	Envelope env = make_envelope({ { 0, 0 }, { 9998, 0 }, { 9999, 0 } });
	env.set_node(2, 20000, 1);
	EXPECT_EQ(env.get_node(2)->tick, 9999);
	// The next node already sits on the limit, so the furthest node 1 can go is 9999-1 = 9998.
	env.set_node(1, 9999, 1);
	EXPECT_EQ(env.get_node(1)->tick, 9998);
	expect_invariants(env);
}

TEST(Envelope, DeleteNodeLimits) {
	Envelope env = make_envelope({ { 0, 0 }, { 10, 0 }, { 20, 0 } });
	// Node 0 cannot be deleted, since the list must start at tick 0; 3 equals the count and -1 is
	// below the list, so these three calls change nothing.
	env.delete_node(0);
	env.delete_node(3);
	env.delete_node(-1);
	EXPECT_EQ(env.get_node_count(), 3);
	env.delete_node(2);
	EXPECT_EQ(nodes_of(env), (NodeList{ { 0, 0 }, { 10, 0 } }));
	// two nodes: nothing goes
	env.delete_node(1);
	EXPECT_EQ(env.get_node_count(), 2);
}

TEST(Envelope, LoopPointsFollowNodeEdits) {
	NodeList four = { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 }, { 40, 0 } };
	{
		Envelope env = make_envelope(four);
		env.set_loop_end(3);
		env.set_loop_begin(2);
		env.set_sustain_loop_end(4);
		env.set_sustain_loop_begin(1);
		// Deleting node 1 moves the loop from 2..3 to 1..2 and the sustain loop from 1..4 to 0..3.
		env.delete_node(1);
		EXPECT_EQ(env.get_loop_begin(), 1);
		EXPECT_EQ(env.get_loop_end(), 2);
		// indices at the deleted node move down too
		EXPECT_EQ(env.get_sustain_loop_begin(), 0);
		EXPECT_EQ(env.get_sustain_loop_end(), 3);
		expect_invariants(env);
	}
	{
		Envelope env = make_envelope(four);
		env.set_loop_end(3);
		env.set_loop_begin(2);
		// With true the loop points move along with the insertion: 2..3 becomes 3..4 and still
		// marks the nodes at ticks 20 and 30.
		EXPECT_EQ(env.add_node(5, 0, true), 1);
		EXPECT_EQ(env.get_loop_begin(), 3);
		EXPECT_EQ(env.get_loop_end(), 4);
	}
	{
		Envelope env = make_envelope(four);
		env.set_loop_end(3);
		env.set_loop_begin(2);
		// With false the indices stay 2..3, which after the insertion mean the nodes at ticks 10
		// and 20.
		EXPECT_EQ(env.add_node(5, 0, false), 1);
		EXPECT_EQ(env.get_loop_begin(), 2);
		EXPECT_EQ(env.get_loop_end(), 3);
	}
}

TEST(Envelope, LoopSettersKeepBeginBeforeEnd) {
	Envelope env = make_envelope({ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 } });
	env.set_loop_begin(2);
	EXPECT_EQ(env.get_loop_begin(), 2);
	EXPECT_EQ(env.get_loop_end(), 2); // raised to the begin
	env.set_loop_end(3);
	env.set_loop_end(1); // below the begin: pulls it down
	EXPECT_EQ(env.get_loop_begin(), 1);
	EXPECT_EQ(env.get_loop_end(), 1);
	env.set_loop_end(4); // no node 4: ignored
	env.set_loop_begin(-1);
	EXPECT_EQ(env.get_loop_begin(), 1);
	EXPECT_EQ(env.get_loop_end(), 1);

	// The sustain loop obeys the same rule: begin 3 raises the end from 2 to 3, end 0 pulls the
	// begin down to 0, and begin 7 names no node and is ignored.
	env.set_sustain_loop_end(2);
	env.set_sustain_loop_begin(3);
	EXPECT_EQ(env.get_sustain_loop_begin(), 3);
	EXPECT_EQ(env.get_sustain_loop_end(), 3);
	env.set_sustain_loop_end(0);
	EXPECT_EQ(env.get_sustain_loop_begin(), 0);
	EXPECT_EQ(env.get_sustain_loop_end(), 0);
	env.set_sustain_loop_begin(7);
	EXPECT_EQ(env.get_sustain_loop_begin(), 0);
}

TEST(Envelope, ResetKeepsRange) {
	Envelope env = make_envelope({ { 0, 0 }, { 10, 0 }, { 20, 0 } }, -32, 32);
	env.set_enabled(true);
	env.set_carry_enabled(true);
	env.set_loop_enabled(true);
	env.set_sustain_loop_enabled(true);
	env.set_loop_end(2);
	env.set_loop_begin(1);
	// Nodes, switches and loop points go, while the value range set at the start has to survive.
	env.reset();
	EXPECT_EQ(env.get_node_count(), 0);
	EXPECT_FALSE(env.is_enabled());
	EXPECT_FALSE(env.is_carry_enabled());
	EXPECT_FALSE(env.is_loop_enabled());
	EXPECT_FALSE(env.is_sustain_loop_enabled());
	EXPECT_EQ(env.get_loop_begin(), 0);
	EXPECT_EQ(env.get_loop_end(), 0);
	EXPECT_EQ(env.get_min_value(), -32);
	EXPECT_EQ(env.get_max_value(), 32);
}

TEST(Envelope, BadNodeIndexGivesAFixedNodeAndWritesAreRefused) {
	Envelope env = make_envelope({ { 0, 0 }, { 10, 5 } });
	// A bad read prints a report, which is captured to be checked. "2/2" is the index asked for
	// and the node count. The result is still a readable node, never null.
	testing::internal::CaptureStdout();
	const Envelope::Node *n = env.get_node(2);
	std::string out = testing::internal::GetCapturedStdout();
	ASSERT_NE(n, nullptr);
	EXPECT_NE(out.find("INVALID INDEX 2/2"), std::string::npos) << out;
	EXPECT_EQ(n->tick, 0);
	EXPECT_EQ(n->value, 0);
	for (int bad : { -1, 2, Envelope::MAX_NODES })
		env.set_node(bad, 5000, 7);
	EXPECT_EQ(nodes_of(env), (NodeList{ { 0, 0 }, { 10, 5 } }));
	// every bad read, of any envelope, still sees tick 0 and value 0
	testing::internal::CaptureStdout();
	// This envelope is empty, so even index 0 is a bad read.
	Envelope other;
	const Envelope::Node *again = other.get_node(0);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(again->tick, 0);
	EXPECT_EQ(again->value, 0);
}

TEST(Envelope, RandomEditsKeepTicksStrictlyIncreasing) {
	// A fixed seed makes a failing sequence repeatable with the same C library.
	srand(1234);
	for (int round = 0; round < 50; round++) {
		Envelope env;
		env.set_min_value(-32);
		env.set_max_value(32);
		for (int step = 0; step < 200; step++) {
			int op = rand() % 3;
			int count = env.get_node_count();
			// Ticks from -1000 to 10999 pass both limits. About one in ten is then replaced by a
			// tick at an edge, 9999 to 10001 or 0 to -2, where clamping and duplicates meet.
			int tick = rand() % 12000 - 1000;
			if (rand() % 10 == 0)
				tick = (rand() % 2) ? 9999 + rand() % 3 : -(rand() % 3);
			int value = rand() % 100 - 50;
			// Setting and deleting need count above 0, as rand() % 0 is undefined; on an empty
			// envelope those steps do nothing.
			if (op == 0)
				env.add_node(tick, value, rand() % 2);
			else if (op == 1 && count > 0)
				env.set_node(rand() % count, tick, value);
			else if (count > 0)
				env.delete_node(rand() % count);
			expect_invariants(env);
			// Stops at the first broken rule, as the later steps would only repeat the failure.
			if (HasFailure())
				return;
		}
	}
}
