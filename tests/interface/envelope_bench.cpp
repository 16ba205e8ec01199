/*
 * Resets an envelope, then adds the given nodes in order.
 */
#include "tests/interface/envelope_bench.h"

void set_nodes(Envelope *p_env, std::initializer_list<std::pair<int, int>> p_nodes) {
	p_env->reset();
	for (const auto &n : p_nodes)
		p_env->add_node(n.first, n.second, false);
}
