#ifndef CONFIG_API_H
#define CONFIG_API_H

#include "gui/signals/signals.h"
#include "gui/string/rstring.h"

// Reader and writer of the configuration text format: "[section]" lines,
// key=value entries and ";" comments. Reading turns a file into signals;
// writing asks every owner of settings, through save_requested_signal, to
// write its own section.
class ConfigApi {
public:
	GUI::Signal<GUI::Method3<GUI::String, GUI::String, GUI::String> > entry_signal; // section, key, value
	GUI::Signal<GUI::Method1<GUI::String> > section_begin_signal;
	GUI::Signal<GUI::Method1<GUI::String> > section_end_signal;
	GUI::Signal<GUI::Method> load_finished_signal;
	GUI::Signal<GUI::Method> save_requested_signal;

	virtual void write_section(const GUI::String &p_name) = 0;
	virtual void write_entry(const GUI::String &p_key, const GUI::String &p_value, const GUI::String &p_comment) = 0;
	// true on failure
	virtual bool save() = 0;
	// true on failure
	virtual bool load() = 0;

	virtual ~ConfigApi() {}
};

#endif
