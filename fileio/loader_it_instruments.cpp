// Instrument records and envelopes of IT files.

#include "fileio/loader_it.h"

#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/it_format.h"
#include "song/song.h"

// Fills the song's instruments from fixed-size records that are reached through a table of
// offsets. load_instruments seeks to each record and load_instrument_info reads it front to back,
// calling load_envelope for volume, pan and pitch in the order they are stored. Both readers work
// from the current file position, so each byte has to be consumed even when its value is dropped.
// The first record that fails ends the loading.
Loader::Error Loader_IT::load_instruments() {
	// instruments beyond the song's are skipped
	int count = ins_num < Song::MAX_INSTRUMENTS ? (int)ins_num : (int)Song::MAX_INSTRUMENTS;
	uint32_t table = offset_table_pos();
	for (int i = 0; i < count; i++) {
		// Reading a record moves the file, so the table is sought again for each entry of 4 bytes.
		file->seek(table + 4 * i);
		uint32_t offset = file->get_32();
		file->seek(offset);
		Error err = load_instrument_info(song->get_instrument(i));
		// the song was recognised: a broken record is damage, not another format
		if (err == FILE_UNRECOGNIZED)
			err = FILE_CORRUPTED;
		if (err != FILE_OK)
			return err;
	}
	return FILE_OK;
}

Loader::Error Loader_IT::load_instrument_info(Instrument *p_instrument, uint8_t *r_sample_count) {
	uint32_t start = file->get_pos();
	// Checking the whole record once covers the field reads that follow.
	if (!fits(start, IT_Format::INSTRUMENT_SIZE)) {
		ERR_PRINT("IT Loader Instrument: record beyond the end of the file");
		return FILE_CORRUPTED;
	}
	char tag[4];
	for (int i = 0; i < 4; i++)
		tag[i] = (char)file->get_8();
	if (!IT_Format::tag_is(tag, "IMPI")) {
		ERR_PRINT("IT Loader Instrument: Failed Identifier");
		return FILE_UNRECOGNIZED;
	}

	char dos_name[IT_Format::DOS_NAME_FIELD];
	file->get_buffer(dos_name, IT_Format::DOS_NAME_FIELD);
	file->get_8(); // reserved

	uint8_t nna = file->get_8();
	// A value beyond the last known action is ignored and the instrument keeps its setting; the
	// two duplicate check fields work alike.
	if (nna <= Instrument::NNA_NOTE_FADE)
		p_instrument->set_new_note_action(nna);
	uint8_t dct = file->get_8();
	if (dct <= Instrument::DCT_INSTRUMENT)
		p_instrument->set_duplicate_check_type(dct);
	uint8_t dca = file->get_8();
	if (dca <= Instrument::DCA_NOTE_FADE)
		p_instrument->set_duplicate_check_action(dca);
	uint16_t fadeout = file->get_16();
	p_instrument->set_volume_fadeout(fadeout > Instrument::MAX_FADEOUT ? (uint16_t)Instrument::MAX_FADEOUT : fadeout);
	// The byte is signed: 0xF0 becomes -16.
	p_instrument->set_pan_pitch_separation((int8_t)file->get_8());
	p_instrument->set_pan_pitch_center(file->get_8());
	p_instrument->set_volume_global_amount(file->get_8());
	uint8_t dfp = file->get_8();
	// The top bit switches the default pan off, the reverse of the sample header's pan byte: 0xA0
	// gives pan 32, disabled.
	uint8_t pan = dfp & 0x7F;
	p_instrument->set_pan_default_amount(pan > 64 ? 64 : pan); // pans are 0..64
	p_instrument->set_pan_default_enabled(!(dfp & 0x80));
	p_instrument->set_volume_random_variation(file->get_8());
	p_instrument->set_pan_random_variation(file->get_8());
	file->get_16(); // TrkVers
	uint8_t sample_count = file->get_8();
	if (r_sample_count)
		*r_sample_count = sample_count;
	file->get_8(); // reserved

	char name[IT_Format::NAME_FIELD + 1];
	file->get_buffer(name, IT_Format::NAME_FIELD);
	name[IT_Format::NAME_FIELD] = 0;
	p_instrument->set_name_field(name, IT_Format::NAME_FIELD);

	uint8_t ifc = file->get_8();
	// The low seven bits are the value and the top bit enables it: 0xFF is 127 in use, 0x7F is 127
	// not in use. Resonance is packed the same way.
	p_instrument->set_filter_default_cutoff(ifc & 0x7F);
	p_instrument->set_filter_use_default_cutoff((ifc & 0x80) != 0);
	uint8_t ifr = file->get_8();
	p_instrument->set_filter_default_resonance(ifr & 0x7F);
	p_instrument->set_filter_use_default_resonance((ifr & 0x80) != 0);
	file->get_32(); // MIDI channel, program and bank

	for (int n = 0; n < Note::NOTES; n++) {
		uint8_t note = file->get_8();
		uint8_t sample = file->get_8();
		// Samples count from 1 in the file and from 0 in the song: 1 becomes 0, while 0 or a
		// number beyond the song's slots becomes EMPTY. A note out of range becomes 0.
		p_instrument->set_note_number(n, note < Note::NOTES ? note : 0);
		p_instrument->set_sample_number(n, (sample >= 1 && sample <= Song::MAX_SAMPLES) ? sample - 1 : Note::EMPTY);
	}

	load_envelope(p_instrument->get_volume_envelope());
	load_envelope(p_instrument->get_pan_envelope());
	// load_envelope does not act on the filter bit, so the flags are handed back and tested here.
	uint8_t pitch_flags = 0;
	load_envelope(p_instrument->get_pitch_filter_envelope(), &pitch_flags);
	p_instrument->set_pitch_use_as_filter((pitch_flags & IT_Format::ENV_FILTER) != 0);

	file->seek(start + IT_Format::INSTRUMENT_SIZE);
	return FILE_OK;
}

void Loader_IT::load_envelope(Envelope *p_envelope, uint8_t *r_flags) {
	uint8_t env_flags = file->get_8();
	if (r_flags)
		*r_flags = env_flags;
	int count = file->get_8();
	if (count > IT_Format::ENVELOPE_NODES)
		count = IT_Format::ENVELOPE_NODES;
	uint8_t loop_begin = file->get_8();
	uint8_t loop_end = file->get_8();
	uint8_t sustain_begin = file->get_8();
	uint8_t sustain_end = file->get_8();

	p_envelope->reset();
	// All node slots are read, used or not, because the record reserves room for each; stopping at
	// count would misalign the next envelope.
	for (int i = 0; i < IT_Format::ENVELOPE_NODES; i++) {
		int value = (int8_t)file->get_8();
		int tick = file->get_16();
		if (i < count)
			p_envelope->add_node(tick, value, true);
	}
	p_envelope->set_enabled(env_flags & IT_Format::ENV_ON);
	p_envelope->set_carry_enabled(env_flags & IT_Format::ENV_CARRY);
	p_envelope->set_loop_enabled(env_flags & IT_Format::ENV_LOOP);
	p_envelope->set_loop_begin(loop_begin);
	p_envelope->set_loop_end(loop_end);
	p_envelope->set_sustain_loop_enabled(env_flags & IT_Format::ENV_SUSTAIN);
	p_envelope->set_sustain_loop_begin(sustain_begin);
	p_envelope->set_sustain_loop_end(sustain_end);
	file->get_8(); // reserved

	// An envelope with fewer than two nodes is filled up, with 64 if its range starts at 0 and
	// with 0 otherwise. An empty one gets nodes at ticks 0 and 30.
	int fill = p_envelope->get_min_value() == 0 ? 64 : 0;
	while (p_envelope->get_node_count() < 2) {
		// A negative result means that the node was refused; without the break the loop would
		// never end.
		if (p_envelope->add_node(p_envelope->get_node_count() * 30, fill, false) < 0)
			break;
	}
}
