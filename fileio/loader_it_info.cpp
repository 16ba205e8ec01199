// Song header, order list, extra block and message of IT songs.

#include "fileio/loader_it.h"

#include "core/error_macros.h"
#include "core/mempool_wrapper.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/it_format.h"
#include "song/song.h"

#include <cstring>

// Reads the parts of an IT song that belong to the song as a whole. load_header has to run first,
// with the file at its start: it stores the table counts, the compatibility version, the flags and
// the message position that the later steps, sample loading included, take from the members. The
// order list, extra block and message are then read by methods that seek to their own place, so
// they do not depend on where the previous step stopped. The last two are optional, and a song
// without them still loads.
Loader::Error Loader_IT::load_header() {
	char tag[4];
	for (int i = 0; i < 4; i++)
		tag[i] = (char)file->get_8();
	// not this format: the next loader is asked, nothing is reported
	if (!IT_Format::tag_is(tag, "IMPM"))
		return FILE_UNRECOGNIZED;

	// The song is wiped only after the tag matched, so a file of another format leaves it
	// untouched.
	song->clear(true, true, true, true);

	char name[IT_Format::NAME_FIELD + 1];
	file->get_buffer(name, IT_Format::NAME_FIELD);
	name[IT_Format::NAME_FIELD] = 0; // a field without terminator is cut at its width
	song->set_name_field(name, IT_Format::NAME_FIELD);

	uint8_t hl_minor = file->get_8();
	uint8_t hl_major = file->get_8();
	// A highlight of 0 in the file falls back to 4 rows, and 16 for the major one.
	song->set_row_highlight_minor(hl_minor ? hl_minor : 4);
	song->set_row_highlight_major(hl_major ? hl_major : 16);

	ord_num = file->get_16();
	ins_num = file->get_16();
	smp_num = file->get_16();
	pat_num = file->get_16();
	// The counts stay as read, even when too large: the sample offsets are found by stepping over
	// ins_num entries, so clamping here would misplace them. The loading loops limit themselves.
	if (ins_num > Song::MAX_INSTRUMENTS)
		note_does_not_fit("instruments");
	if (smp_num > Song::MAX_SAMPLES)
		note_does_not_fit("samples");
	if (pat_num > Song::MAX_PATTERNS)
		note_does_not_fit("patterns");
	file->get_16(); // Cwt/v
	cmwt = file->get_16();
	flags = file->get_16();
	special = file->get_16();

	song->set_stereo(flags & IT_Format::FLAG_STEREO);
	song->set_linear_slides(flags & IT_Format::FLAG_LINEAR_SLIDES);
	song->set_old_effects(flags & IT_Format::FLAG_OLD_EFFECTS);
	song->set_compatible_gxx(flags & IT_Format::FLAG_COMPATIBLE_GXX);
	song->set_use_instruments(flags & IT_Format::FLAG_INSTRUMENTS);
	song->set_extended_filter_range(flags & IT_Format::FLAG_EXTENDED_FILTER_RANGE);

	// volumes and separation beyond their ranges are clamped
	uint8_t global_volume = file->get_8();
	song->set_global_volume(global_volume > 128 ? 128 : global_volume);
	uint8_t mixing_volume = file->get_8();
	song->set_mixing_volume(mixing_volume > 128 ? 128 : mixing_volume);
	song->set_speed(file->get_8());
	song->set_tempo(file->get_8());
	uint8_t separation = file->get_8();
	song->set_stereo_separation(separation > 128 ? 128 : separation);
	file->get_8(); // pitch wheel depth
	msg_length = file->get_16();
	msg_offset = file->get_32();
	char reserved[4];
	for (int i = 0; i < 4; i++)
		reserved[i] = (char)file->get_8();
	has_extra_block = IT_Format::tag_is(reserved, "PLMO");

	for (int c = 0; c < IT_Format::CHANNELS; c++) {
		// One byte carries pan, surround and mute, so it is read once and decoded three times.
		uint8_t pan = file->get_8();
		song->set_channel_pan(c, IT_Format::channel_pan_from_file(pan));
		song->set_channel_surround(c, IT_Format::channel_surround_from_file(pan));
		song->set_channel_mute(c, IT_Format::channel_mute_from_file(pan));
	}
	// The volumes form a second run after all the pans, so the two loops cannot be merged.
	for (int c = 0; c < IT_Format::CHANNELS; c++)
		song->set_channel_volume(c, file->get_8());

	ERR_FAIL_COND_V(file->eof_reached(), FILE_CORRUPTED);
	ERR_FAIL_COND_V(file->get_error(), FILE_CORRUPTED);
	return FILE_OK;
}

Loader::Error Loader_IT::load_orders() {
	// the order list and the offset tables must lie inside the file
	ERR_FAIL_COND_V(!fits(0, extra_block_pos()), FILE_CORRUPTED);
	file->seek(IT_Format::HEADER_SIZE);
	for (int i = 0; i < ord_num; i++) {
		uint8_t order = file->get_8();
		// Surplus entries are still read, but only those that hold a real order are reported;
		// padding with ORDER_NONE is dropped silently.
		if (i >= Song::MAX_ORDERS) {
			if (order != Song::ORDER_NONE)
				note_does_not_fit("orders");
			continue;
		}
		// Values from ORDER_BREAK up are markers and pass unchanged. Those between name patterns
		// the song cannot hold.
		if (order >= Song::MAX_PATTERNS && order < Song::ORDER_BREAK) {
			order = Song::ORDER_NONE;
			note_does_not_fit("patterns");
		}
		song->set_order(i, order);
	}
	ERR_FAIL_COND_V(file->eof_reached(), FILE_CORRUPTED);
	ERR_FAIL_COND_V(file->get_error(), FILE_CORRUPTED);
	return FILE_OK;
}

Loader::Error Loader_IT::load_extra_block() {
	if (!has_extra_block)
		return FILE_OK;
	uint32_t pos = extra_block_pos();
	if (!fits(pos, IT_Format::EXTRA_BLOCK_SIZE)) {
		WARN_PRINT("IT Loader: extra block beyond the end of the file");
		return FILE_OK;
	}
	file->seek(pos);
	if (file->get_8() != IT_Format::EXTRA_BLOCK_VERSION)
		return FILE_OK;
	// An unknown mode leaves the song's own, but its byte is consumed so that the chorus fields
	// stay aligned.
	uint8_t reverb = file->get_8();
	if (reverb < Song::REVERB_MODE_MAX)
		song->set_reverb_mode(reverb);
	song->set_chorus_speed_hz10(file->get_8());
	song->set_chorus_delay_ms(file->get_8());
	song->set_chorus_depth_ms10(file->get_8());
	song->set_chorus_separation_ms(file->get_8());
	for (int c = 0; c < IT_Format::CHANNELS; c++)
		song->set_channel_reverb(c, file->get_8());
	for (int c = 0; c < IT_Format::CHANNELS; c++)
		song->set_channel_chorus(c, file->get_8());
	return FILE_OK;
}

Loader::Error Loader_IT::load_message() {
	if (!(special & IT_Format::SPECIAL_MESSAGE))
		return FILE_OK;
	// only the bytes that are in the file
	uint32_t length = msg_length;
	// The offset is tested first so that the subtraction cannot wrap. With 1000 bytes in the file,
	// offset 900 and length 300, 100 bytes are read.
	if (msg_offset >= file_size)
		length = 0;
	else if (length > file_size - msg_offset)
		length = file_size - msg_offset;

	MemPool_Wrapper *pool = MemPool_Wrapper::get_singleton();
	ERR_FAIL_COND_V(!pool, FILE_OUT_OF_MEMORY);
	// One byte more for the terminator, so even an empty message has a block to lock.
	MemPool_Handle handle = pool->alloc_mem(length + 1);
	if (handle.is_null())
		return FILE_OUT_OF_MEMORY;
	bool read = false;
	{
		// The inner scope releases the lock before the block is freed below.
		MemPoolLock block(handle);
		char *text = (char *)block.get();
		if (text) {
			if (length > 0) {
				file->seek(msg_offset);
				file->get_buffer(text, (int)length);
			}
			text[length] = 0;
			for (uint32_t i = 0; i < length; i++) {
				if (text[i] == 0x0D)
					text[i] = 0x0A;
			}
			song->set_message(text);
			read = true;
		}
	}
	pool->free_mem(handle);
	return read ? FILE_OK : FILE_OUT_OF_MEMORY;
}
