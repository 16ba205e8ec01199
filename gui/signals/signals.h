#ifndef GUI_SIGNALS_H
#define GUI_SIGNALS_H

#include <cstdint>
#include <cstring>
#include <utility>

#include "gui/string/rstring.h"

// Signals and slots. A signal calls the member functions connected to it, in
// the order in which they were connected. A connection ends when either side
// is destroyed. While a signal is being called, connects are ignored, and
// disconnections and target deaths only mark the connection; marked ones are
// skipped and released when the outermost call ends. Main thread only.

namespace GUI {

class SignalBase;

// Receiving side: keeps one record per signal that has connections to it,
// so its death can reach every such signal.
class SignalTarget {

	struct Registration {
		int count;
		SignalBase *signal;
		Registration *next;
	};

	Registration *registrations;

public:
	void register_signal(SignalBase *p_signal);
	void unregister_signal(SignalBase *p_signal);

	SignalTarget();
	// a copy starts without connections; assignment keeps this object's own
	SignalTarget(const SignalTarget &);
	SignalTarget &operator=(const SignalTarget &) { return *this; }
	~SignalTarget();
};

class SignalBase {

protected:
	struct ConnectionBase {
		SignalTarget *target;
		ConnectionBase *next;
		bool removed;
		bool target_dead; // removed because the target is being destroyed
	};

	// one per running call, so that a call still on the stack learns that
	// its signal was destroyed under it
	struct CallFrame {
		CallFrame *outer;
		bool signal_dead;
	};

	ConnectionBase *connections;
	int call_depth;
	bool purge_pending;
	CallFrame *call_frames;

	void register_at_target(SignalTarget *p_target) { p_target->register_signal(this); }
	void unregister_at_target(SignalTarget *p_target) { p_target->unregister_signal(this); }

public:
	// drop every connection to a target that is being destroyed
	virtual void remove_target(SignalTarget *p_target) = 0;

	bool is_calling() const { return call_depth > 0; }

	SignalBase() :
			connections(nullptr), call_depth(0), purge_pending(false), call_frames(nullptr) {}
	virtual ~SignalBase() {}

private:
	SignalBase(const SignalBase &) = delete;
	SignalBase &operator=(const SignalBase &) = delete;
};

// bytes of any member-function pointer, copied in and out with memcpy
class MethodStorageClass {};
struct MethodMember {
	alignas(void (MethodStorageClass::*)()) unsigned char bytes[sizeof(void (MethodStorageClass::*)())];
};

// A member function bound to its object.
template <class... A>
class MethodBase {

	typedef void (*CallStub)(void *p_object, const MethodMember &p_member, A... p_args);

	template <class T>
	static void call_stub_for(void *p_object, const MethodMember &p_member, A... p_args) {
		typedef void (T::*Member)(A...);
		Member member;
		memcpy(&member, p_member.bytes, sizeof(member));
		(static_cast<T *>(p_object)->*member)(p_args...);
	}

	SignalTarget *target;
	CallStub call_stub;
	MethodMember member;
	void *object;

public:
	typedef MethodBase Base;

	SignalTarget *get_target() const { return target; }
	void *get_object() const { return object; }
	bool is_empty() const { return call_stub == nullptr || object == nullptr; }

	// the function part of the member-function pointer
	uintptr_t method_id() const {
		uintptr_t id;
		memcpy(&id, member.bytes, sizeof(id));
		return id;
	}

	// same member function and same target
	bool operator==(const MethodBase &p_other) const {
		return target == p_other.target && memcmp(member.bytes, p_other.member.bytes, sizeof(member.bytes)) == 0;
	}
	bool operator!=(const MethodBase &p_other) const { return !(*this == p_other); }

	void call(A... p_args) const {
		if (!is_empty())
			call_stub(object, member, p_args...);
	}

	MethodBase() :
			target(nullptr), call_stub(nullptr), member(), object(nullptr) {}

	// T must derive from SignalTarget and from the class U of the member
	template <class T, class U>
	MethodBase(T *p_object, void (U::*p_member)(A...)) {
		static_assert(sizeof(p_member) == sizeof(member.bytes), "unexpected member-function pointer size");
		U *object_as_u = p_object;
		target = p_object;
		object = object_as_u;
		call_stub = &call_stub_for<U>;
		memcpy(member.bytes, &p_member, sizeof(member.bytes));
	}
};

class Method : public MethodBase<> {
public:
	using MethodBase<>::MethodBase;
	Method() {}
};

template <class A1>
class Method1 : public MethodBase<A1> {
public:
	using MethodBase<A1>::MethodBase;
	Method1() {}
};

template <class A1, class A2>
class Method2 : public MethodBase<A1, A2> {
public:
	using MethodBase<A1, A2>::MethodBase;
	Method2() {}
};

template <class A1, class A2, class A3>
class Method3 : public MethodBase<A1, A2, A3> {
public:
	using MethodBase<A1, A2, A3>::MethodBase;
	Method3() {}
};

template <class A1, class A2, class A3, class A4, class A5>
class Method5 : public MethodBase<A1, A2, A3, A4, A5> {
public:
	using MethodBase<A1, A2, A3, A4, A5>::MethodBase;
	Method5() {}
};

// A signal over the method type M (Method, Method1<...> ... Method5<...>).
template <class M>
class Signal : public SignalBase {

	struct Connection : public ConnectionBase {
		M method;
	};

	template <class B>
	struct Invoker;

	template <class... A>
	struct Invoker<MethodBase<A...> > {
		// arguments arrive here by value; each connection gets its own copy
		static void run(Signal &p_signal, A... p_args) {
			p_signal.run_call(p_args...);
		}
	};

	template <class... A>
	void run_call(A &...p_args) {

		if (!connections)
			return;

		CallFrame frame;
		frame.outer = call_frames;
		frame.signal_dead = false;
		call_frames = &frame;
		call_depth++;

		for (ConnectionBase *c = connections; c;) {
			if (!c->removed) {
				static_cast<Connection *>(c)->method.call(p_args...);
				if (frame.signal_dead)
					return; // this signal and its records are gone
			}
			c = c->next;
		}

		call_frames = frame.outer;
		call_depth--;
		if (call_depth == 0 && purge_pending)
			purge();
	}

	void release(ConnectionBase *p_connection) {
		if (!p_connection->target_dead)
			unregister_at_target(p_connection->target);
		delete static_cast<Connection *>(p_connection);
	}

	void release_all() {
		while (connections) {
			ConnectionBase *c = connections;
			connections = c->next;
			release(c);
		}
		purge_pending = false;
	}

public:
	template <class T, class F>
	void connect(T *p_object, F p_member) {
		connect(M(p_object, p_member));
	}

	void connect(const M &p_method) {

		if (call_depth > 0)
			return; // ignored while a call runs
		GUI_ERR_FAIL_COND(p_method.get_target() == nullptr || p_method.is_empty());

		ConnectionBase **tail = &connections;
		while (*tail) {
			if (static_cast<Connection *>(*tail)->method == p_method)
				return; // already connected
			tail = &(*tail)->next;
		}

		register_at_target(p_method.get_target());
		Connection *c = new Connection;
		c->target = p_method.get_target();
		c->next = nullptr;
		c->method = p_method;
		c->removed = false;
		c->target_dead = false;
		*tail = c;
	}

	template <class... P>
	void call(P &&...p_args) {
		Invoker<typename M::Base>::run(*this, std::forward<P>(p_args)...);
	}

	template <class T, class F>
	void disconnect(T *p_object, F p_member) {
		disconnect(M(p_object, p_member));
	}

	void disconnect(const M &p_method) {

		for (ConnectionBase *c = connections; c; c = c->next) {
			if (!c->removed && static_cast<Connection *>(c)->method == p_method) {
				c->removed = true;
				break;
			}
		}
		if (call_depth > 0)
			purge_pending = true;
		else
			purge();
	}

	void clear() {

		if (call_depth > 0) {
			GUI_ERR_PRINT(" DO NOT CLEAR A SIGNAL IN THE MIDDLE OF A CALL() ");
			for (ConnectionBase *c = connections; c; c = c->next)
				c->removed = true;
			purge_pending = true;
			return;
		}
		release_all();
	}

	void remove_target(SignalTarget *p_target) override {

		for (ConnectionBase *c = connections; c; c = c->next) {
			if (c->target == p_target) {
				c->removed = true;
				c->target_dead = true;
			}
		}
		if (call_depth > 0)
			purge_pending = true;
		else
			purge();
	}

	void purge() {

		if (call_depth > 0) {
			// a running call still walks the records: release them when it ends
			purge_pending = true;
			return;
		}
		ConnectionBase **link = &connections;
		while (*link) {
			ConnectionBase *c = *link;
			if (c->removed) {
				*link = c->next;
				release(c);
			} else {
				link = &c->next;
			}
		}
		purge_pending = false;
	}

	// live connections (not marked removed)
	int get_connection_count() const {
		int count = 0;
		for (ConnectionBase *c = connections; c; c = c->next)
			if (!c->removed)
				count++;
		return count;
	}

	Signal() {}

	~Signal() {

		if (call_depth > 0) {
			GUI_ERR_PRINT(" DO NOT DELETE A SIGNAL IN THE MIDDLE OF A CALL() ");
			clear();
		}
		release_all();
		// every call still running on the stack stops at once
		for (CallFrame *f = call_frames; f; f = f->outer)
			f->signal_dead = true;
	}
};

} // namespace GUI

#endif
