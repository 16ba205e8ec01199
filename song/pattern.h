#ifndef PATTERN_H
#define PATTERN_H

#include "core/mempool_wrapper.h"
#include "song/note.h"

#include <cstdint>

// A grid of rows by 64 columns stored as a sorted list of its non-empty
// cells in one memory-pool block. Changes are made under the audio lock;
// get_note takes no lock (the audio thread reads cells with it).
class Pattern {
public:
	static constexpr int WIDTH = 64;
	static constexpr int DEFAULT_LENGTH = 64;
	static constexpr int MAX_LENGTH = 1024; // positions are 16 bits wide

private:
	uint16_t length = DEFAULT_LENGTH;
	uint32_t event_count = 0;
	MemPool_Handle mem_handle; // null exactly when event_count is 0

	bool resize_event_list_to(uint32_t p_events); // true = failed
	int get_event_pos(int p_pos, const Event *p_event_list) const;
	bool erase_event_at_pos(uint16_t p_pos); // true = failed

public:
	void clear();

	uint16_t get_length() const { return length; }
	void set_length(uint16_t p_rows);

	Note get_note(uint8_t p_column, uint16_t p_row) const;
	bool set_note(uint8_t p_column, uint16_t p_row, const Note &p_note); // true = failed

	void copy_to(Pattern &p_dest);
	// exchanges the rows and events of the two patterns; nothing is copied
	void swap(Pattern &p_other);
	bool is_empty() const { return mem_handle.is_null(); }

	Pattern();
	~Pattern();
	// Events live behind a handle: copy with copy_to.
	Pattern(const Pattern &) = delete;
	Pattern &operator=(const Pattern &) = delete;
};

#endif
