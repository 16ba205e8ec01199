/*
 * Reads songs, samples and instruments into objects of its own and passes them to the
 * loader_replace_ functions once reading has succeeded. load_song runs a fixed chain of steps that
 * share the file, its size, the header's counts and the song being built through members, so one
 * object can do one load at a time. Sample and instrument files are recognised by a four-letter
 * tag before anything is built. Patterns are unpacked cell by cell with a memory for each channel.
 */
#include "fileio/loader_it.h"

#include <memory>

#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/it_format.h"
#include "song/song.h"

Loader_IT::Loader_IT(FileAccessWrapper *p_file) :
		decompressor(p_file) {
	file = p_file;
	song = nullptr;
	ord_num = ins_num = smp_num = pat_num = 0;
	cmwt = flags = special = 0;
	msg_length = 0;
	msg_offset = 0;
	has_extra_block = false;
	file_size = 0;
	variant_from_sample = false;
}

Loader_IT::~Loader_IT() {
}

bool Loader_IT::fits(uint32_t p_offset, uint32_t p_length) const {
	// Written as a subtraction so that a huge length cannot wrap: with a file size of 100, offset
	// 90 and length 20 compare 20 with 10 and do not fit.
	return p_offset <= file_size && p_length <= file_size - p_offset;
}

uint32_t Loader_IT::offset_table_pos() const {
	return IT_Format::HEADER_SIZE + ord_num;
}

uint32_t Loader_IT::extra_block_pos() const {
	// With 10 orders, 2 instruments, 3 samples and 4 patterns the offset table starts at 192 + 10
	// = 202, and its 9 entries of 4 bytes end at 238.
	return offset_table_pos() + 4 * ((uint32_t)ins_num + smp_num + pat_num);
}

bool Loader_IT::open_file(const char *p_path) {
	// Turned round: open_for_reading gives true on success, open_file gives true on failure.
	return !open_for_reading(file, p_path, file_size);
}

Loader::Error Loader_IT::load_song(const char *p_path, Song *p_song) {
	ERR_FAIL_COND_V(!p_song, FILE_CANNOT_OPEN);
	if (open_file(p_path))
		return FILE_CANNOT_OPEN;
	variant_from_sample = false;
	// built aside: a file that fails half-way leaves the song as it was
	std::unique_ptr<Song> loaded(new Song);
	song = loaded.get();
	song_does_not_fit = false;

	Error (Loader_IT::*steps[])() = {
		&Loader_IT::load_header,
		&Loader_IT::load_orders,
		&Loader_IT::load_patterns,
		&Loader_IT::load_samples,
		&Loader_IT::load_extra_block,
		&Loader_IT::load_instruments,
		&Loader_IT::load_message
	};
	// The first failing step ends the load. The decompressor may still hold a block then, so it is
	// freed here; the half-built song goes with its unique_ptr.
	for (auto step : steps) {
		Error err = (this->*step)();
		if (err != FILE_OK) {
			decompressor.free_block();
			file->close();
			song = nullptr;
			return err;
		}
	}
	file->close();
	loader_replace_song(p_song, loaded.get());
	song = nullptr;
	return FILE_OK;
}

Loader::Error Loader_IT::load_sample(const char *p_path, Sample *p_sample) {
	ERR_FAIL_COND_V(!p_sample, FILE_CANNOT_OPEN);
	if (open_file(p_path))
		return FILE_CANNOT_OPEN;
	char tag[4];
	for (int i = 0; i < 4; i++)
		tag[i] = (char)file->get_8();
	if (!IT_Format::tag_is(tag, "IMPS")) {
		file->close();
		return FILE_UNRECOGNIZED;
	}
	variant_from_sample = true;
	// read apart: the target changes only once the whole sample was read
	Sample loaded;
	file->seek(0);
	Error err = load_sample_info(&loaded);
	file->close();
	// the tag was right: a header that does not read is damage
	if (err != FILE_OK)
		return err == FILE_UNRECOGNIZED ? FILE_CORRUPTED : err;
	loader_replace_sample(p_sample, &loaded);
	return FILE_OK;
}

Loader::Error Loader_IT::load_instrument(const char *p_path, Song *p_song, int p_instrument) {
	ERR_FAIL_INDEX_V(p_instrument, Song::MAX_INSTRUMENTS, FILE_CANNOT_OPEN);
	ERR_FAIL_COND_V(!p_song, FILE_CANNOT_OPEN);
	if (open_file(p_path))
		return FILE_CANNOT_OPEN;
	char tag[4];
	for (int i = 0; i < 4; i++)
		tag[i] = (char)file->get_8();
	if (!IT_Format::tag_is(tag, "IMPI")) {
		file->close();
		return FILE_UNRECOGNIZED;
	}
	variant_from_sample = true;

	// built apart: the song changes only once the whole file was read
	std::unique_ptr<Song> loaded(new Song);
	// Built at the index it will have in the song, because loader_replace_instrument swaps equal
	// indexes; the same holds for the sample slots below.
	Instrument *ins = loaded->get_instrument(p_instrument);
	file->seek(0);
	uint8_t file_samples = 0;
	Error err = load_instrument_info(ins, &file_samples);
	if (err != FILE_OK) {
		file->close();
		return err == FILE_UNRECOGNIZED ? FILE_CORRUPTED : err;
	}

	// file sample j -> song sample slot; 255 for samples not taken
	uint8_t map[Song::MAX_SAMPLES];
	bool taken[Song::MAX_SAMPLES];
	for (int i = 0; i < Song::MAX_SAMPLES; i++) {
		map[i] = 255;
		taken[i] = false;
	}

	int count = file_samples < Song::MAX_SAMPLES ? (int)file_samples : (int)Song::MAX_SAMPLES;
	for (int j = 0; j < count; j++) {
		// Sample headers follow the instrument without gaps: for j = 2 the position is 554 + 2 *
		// 80 = 714.
		uint32_t pos = IT_Format::INSTRUMENT_SIZE + IT_Format::SAMPLE_HEADER_SIZE * (uint32_t)j;
		int slot = -1;
		for (int s = 0; s < Song::MAX_SAMPLES; s++) {
			// Free means empty in the song and not yet given out in this load. The song does not
			// change until the end, so taken has to keep track.
			if (!taken[s] && p_song->get_sample(s)->get_sample_id().is_null()) {
				slot = s;
				break;
			}
		}
		// With no free slot left the remaining samples are dropped and the load still succeeds;
		// their map entries stay 255.
		if (slot == -1)
			break;
		file->seek(pos);
		Sample *smp = loaded->get_sample(slot);
		err = load_sample_info(smp);
		if (err != FILE_OK)
			break;
		// a file sample without data leaves the slot free for the next one
		if (!smp->get_sample_id().is_null()) {
			map[j] = (uint8_t)slot;
			taken[slot] = true;
		}
	}
	file->close();
	if (err != FILE_OK)
		return err == FILE_UNRECOGNIZED ? FILE_CORRUPTED : err;

	// The instrument still holds file sample numbers. If file sample 0 went to slot 7, notes set
	// to 0 now get 7, and notes on a sample not taken get 255.
	for (int n = 0; n < Note::NOTES; n++) {
		uint8_t s = ins->get_sample_number(n);
		if (s < Song::MAX_SAMPLES)
			ins->set_sample_number(n, map[s]);
	}
	loader_replace_instrument(p_song, loaded.get(), p_instrument, taken);
	return FILE_OK;
}

/* patterns */

Loader::Error Loader_IT::load_patterns() {
	int count = pat_num < Song::MAX_PATTERNS ? (int)pat_num : (int)Song::MAX_PATTERNS;
	uint32_t table = offset_table_pos() + 4 * ((uint32_t)ins_num + smp_num);
	for (int i = 0; i < count; i++) {
		file->seek(table + 4 * i);
		uint32_t offset = file->get_32();
		if (offset == 0)
			continue;
		Error err = load_pattern(i, offset);
		if (err != FILE_OK)
			return err;
	}
	return FILE_OK;
}

Loader::Error Loader_IT::load_pattern(int p_pattern, uint32_t p_offset) {
	// Just the header has to fit; cell data cut short is still loaded as far as it goes.
	ERR_FAIL_COND_V(!fits(p_offset, IT_Format::PATTERN_HEADER_SIZE), FILE_CORRUPTED);
	Pattern *pattern = song->get_pattern(p_pattern);

	Note last[IT_Format::CHANNELS];
	uint8_t last_mask[IT_Format::CHANNELS];
	for (int c = 0; c < IT_Format::CHANNELS; c++) {
		last[c] = Note();
		last_mask[c] = 0;
	}

	file->seek(p_offset);
	uint32_t packed_length = file->get_16();
	uint32_t rows = file->get_16();
	file->get_32();

	// rows beyond what a pattern can address are dropped; 0 keeps the default
	if (rows > IT_Format::MAX_PATTERN_ROWS)
		rows = IT_Format::MAX_PATTERN_ROWS;
	if (rows > 0)
		pattern->set_length((uint16_t)rows);
	rows = pattern->get_length();

	// the packed data ends at its length or at the end of the file
	uint32_t data_pos = p_offset + IT_Format::PATTERN_HEADER_SIZE;
	// Cannot wrap, as the header was checked to fit. With 120 bytes left in the file and a packed
	// length of 500, at most 120 are read.
	uint32_t remaining = file_size - data_pos;
	if (remaining > packed_length)
		remaining = packed_length;

	uint32_t row = 0;
	while (row < rows && remaining > 0) {
		uint8_t chan_byte = file->get_8();
		remaining--;
		if (chan_byte == 0) {
			row++;
			continue;
		}
		// Bit 7 is not part of the channel: 0x05 and 0x85 both give channel 4. With it set a new
		// mask byte follows; without it the channel's last mask applies again.
		int channel = (chan_byte - 1) & (IT_Format::CHANNELS - 1);
		if (chan_byte & 0x80) {
			if (remaining < 1)
				break;
			last_mask[channel] = file->get_8();
			remaining--;
		}
		uint8_t mask = last_mask[channel];
		// Counted before the cell's values are read, so a cell is taken whole or not at all: mask
		// 0x09 needs 1 + 2 = 3 bytes.
		uint32_t needed = ((mask & IT_Format::MASK_NOTE) ? 1 : 0) + ((mask & IT_Format::MASK_INSTRUMENT) ? 1 : 0) +
				((mask & IT_Format::MASK_VOLUME) ? 1 : 0) + ((mask & IT_Format::MASK_COMMAND) ? 2 : 0);
		if (needed > remaining)
			break; // a cell cut by the end of the data is dropped

		Note &prev = last[channel];
		Note cell;
		if (mask & IT_Format::MASK_NOTE) {
			cell.note = IT_Format::note_from_file(file->get_8());
			prev.note = cell.note;
		}
		if (mask & IT_Format::MASK_INSTRUMENT) {
			cell.instrument = IT_Format::instrument_from_file(file->get_8());
			prev.instrument = cell.instrument;
		}
		if (mask & IT_Format::MASK_VOLUME) {
			cell.volume = IT_Format::volume_from_file(file->get_8());
			prev.volume = cell.volume;
		}
		if (mask & IT_Format::MASK_COMMAND) {
			cell.command = IT_Format::command_from_file(file->get_8());
			cell.parameter = file->get_8();
			prev.command = cell.command;
			prev.parameter = cell.parameter;
		}
		remaining -= needed;
		// The LAST bits copy from the channel's memory, which holds converted values and starts
		// anew in each pattern.
		if (mask & IT_Format::MASK_LAST_NOTE)
			cell.note = prev.note;
		if (mask & IT_Format::MASK_LAST_INSTRUMENT)
			cell.instrument = prev.instrument;
		if (mask & IT_Format::MASK_LAST_VOLUME)
			cell.volume = prev.volume;
		if (mask & IT_Format::MASK_LAST_COMMAND) {
			cell.command = prev.command;
			cell.parameter = prev.parameter;
		}
		pattern->set_note((uint8_t)channel, (uint16_t)row, cell);
	}
	// Data cut after the last row was filled costs nothing, so it gives no warning.
	if (row < rows && file_size - data_pos < packed_length)
		WARN_PRINT("IT Loader: pattern data cut by the end of the file");
	return FILE_OK;
}
