/*
 * Keeps, for each receiver, a counted list of the signals connected to it, so that its destructor
 * can tell those signals to drop it.
 */
#include "gui/signals/signals.h"

namespace GUI {

void SignalTarget::register_signal(SignalBase *p_signal) {

	for (Registration *r = registrations; r; r = r->next) {
		if (r->signal == p_signal) {
			r->count++;
			return;
		}
	}
	Registration *r = new Registration;
	r->count = 1;
	r->signal = p_signal;
	r->next = registrations;
	registrations = r;
}

void SignalTarget::unregister_signal(SignalBase *p_signal) {

	for (Registration **link = &registrations; *link; link = &(*link)->next) {
		Registration *r = *link;
		if (r->signal != p_signal)
			continue;
		r->count--;
		if (r->count <= 0) {
			*link = r->next;
			delete r;
		}
		return;
	}
}

SignalTarget::SignalTarget() :
		registrations(nullptr) {
}

SignalTarget::SignalTarget(const SignalTarget &) :
		registrations(nullptr) {
}

SignalTarget::~SignalTarget() {

	while (registrations) {
		Registration *r = registrations;
		// Unlinked before the call; the signal marks its connections target_dead, so releasing
		// them does not come back to unregister here.
		registrations = r->next;
		r->signal->remove_target(this);
		delete r;
	}
}

} // namespace GUI
