/*
 * Turns instrument records into envelopes, sample data and a note table, both for whole songs and
 * for single instrument files. load_instrument builds everything in a scratch song and hands it to
 * the target at the end; load_song enters at load_instrument_body with records that already have
 * slots. Each sample then goes through one of two decoders, which fill the sample manager in
 * chunks and finish with set_sample_loop. The methods share song and slot_taken, so both must be
 * set up before slots are given out.
 */
#include "fileio/loader_xm.h"
#include "fileio/loader_xm_bytes.h"

#include "core/error_macros.h"
#include "drivers/file_access_wrapper.h"
#include "fileio/packed_deltas.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

const char XI_ID[] = "Extended Instrument: ";

// offsets inside the instrument body (from the note table on)
enum {
	BODY_NOTE_TABLE = 0,
	BODY_VOLUME_POINTS = 96,
	BODY_PAN_POINTS = 144,
	BODY_VOLUME_COUNT = 192,
	BODY_PAN_COUNT = 193,
	BODY_VOLUME_SUSTAIN = 194,
	BODY_VOLUME_LOOP_START = 195,
	BODY_VOLUME_LOOP_END = 196,
	BODY_PAN_SUSTAIN = 197,
	BODY_PAN_LOOP_START = 198,
	BODY_PAN_LOOP_END = 199,
	BODY_VOLUME_TYPE = 200,
	BODY_PAN_TYPE = 201,
	BODY_VIBRATO = 202,
	BODY_FADEOUT = 206
};

// Rebuilds one envelope from its points and flag bits. p_offset shifts the values: panning passes
// -32, so a stored 0, 32 or 64 becomes -32, 0 or 32. p_fill is the value for nodes the record
// lacks.
void load_envelope(Envelope *p_envelope, const uint8_t *p_points, int p_count, int p_offset, int p_fill, uint8_t p_type, uint8_t p_sustain, uint8_t p_loop_start, uint8_t p_loop_end) {
	p_envelope->reset();
	p_envelope->set_enabled(p_type & 1);
	p_envelope->set_sustain_loop_enabled(p_type & 2);
	p_envelope->set_loop_enabled(p_type & 4);
	// the record holds 12 points: a larger count cannot name more
	if (p_count > Loader_XM::ENVELOPE_POINTS)
		p_count = Loader_XM::ENVELOPE_POINTS;
	for (int i = 0; i < p_count; i++)
		p_envelope->add_node(xm_le16(p_points + i * 4), (int)xm_le16(p_points + i * 4 + 2) + p_offset, true);
	// An empty record gets p_fill at ticks 0 and 20, a single point gets a second one at tick 20.
	// A refused node must end the loop, as the count would no longer grow.
	while (p_envelope->get_node_count() < 2) {
		if (p_envelope->add_node(p_envelope->get_node_count() * 20, p_fill, true) < 0)
			break;
	}
	p_envelope->set_loop_begin(p_loop_start);
	p_envelope->set_loop_end(p_loop_end);
	p_envelope->set_sustain_loop_end(p_sustain);
	p_envelope->set_sustain_loop_begin(p_sustain);
}

} // namespace

void Loader_XM::vibrato_from_file(const uint8_t *p_vibrato, Sample *r_sample) {
	// waveforms: sine, square, ramp down, ramp up; the program has square
	// and ramp down the other way round
	static const int TYPES[4] = { 0, 2, 1, 3 };
	int type = p_vibrato[0] < 4 ? TYPES[p_vibrato[0]] : 0;
	int sweep = p_vibrato[1];
	// the depth byte is kept whole: trackers write more than the 15 their editors offer
	int depth = p_vibrato[2];
	int rate = p_vibrato[3] > 63 ? 63 : p_vibrato[3];
	// the file reaches full depth after sweep ticks (0: at once); the
	// sample ramps in by its rate in 256ths of a depth step each tick
	int ramp = 0;
	if (depth) {
		ramp = 255;
		if (sweep) {
			// Rounded up so the ramp is not late: depth 3 over 100 ticks gives (768 + 99) / 100 =
			// 8, reaching 768 in time, where 7 would stop at 700. Depth 8 over 4 ticks gives 512
			// and is capped.
			int r = (depth * 256 + sweep - 1) / sweep;
			ramp = r < 255 ? r : 255;
		}
	}
	r_sample->set_vibrato_type(type);
	r_sample->set_vibrato_depth((uint8_t)depth);
	r_sample->set_vibrato_speed((uint8_t)rate);
	r_sample->set_vibrato_rate((uint8_t)ramp);
}

// Hands out the lowest slot neither reserved nor holding data in the scratch song. The mark is set
// at once, because the slot has no data yet and the next call would return it again.
int Loader_XM::take_free_slot() {
	for (int i = 0; i < Song::MAX_SAMPLES; i++) {
		if (!slot_taken[i] && song->get_sample(i)->get_sample_id().is_null()) {
			slot_taken[i] = true;
			return i;
		}
	}
	return -1;
}

bool Loader_XM::InstrumentRecord::note_table_names(int p_sample) const {
	for (int n = 0; n < XM_NOTES; n++) {
		if (body[BODY_NOTE_TABLE + n] == p_sample)
			return true;
	}
	return false;
}

// Needs song set and the slots already assigned. Samples without a slot are passed over, and their
// notes keep the number the instrument had.
Loader::Error Loader_XM::load_instrument_body(Instrument *p_instrument, const InstrumentRecord &p_record) {
	ERR_FAIL_COND_V(!p_instrument, FILE_CORRUPTED);
	ERR_FAIL_COND_V(!song, FILE_CORRUPTED);
	const uint8_t *body = p_record.body;

	load_envelope(p_instrument->get_volume_envelope(), body + BODY_VOLUME_POINTS, body[BODY_VOLUME_COUNT], 0, 64,
			body[BODY_VOLUME_TYPE], body[BODY_VOLUME_SUSTAIN], body[BODY_VOLUME_LOOP_START], body[BODY_VOLUME_LOOP_END]);
	load_envelope(p_instrument->get_pan_envelope(), body + BODY_PAN_POINTS, body[BODY_PAN_COUNT], -32, 0,
			body[BODY_PAN_TYPE], body[BODY_PAN_SUSTAIN], body[BODY_PAN_LOOP_START], body[BODY_PAN_LOOP_END]);
	// the file's fade counts down from 32768 each tick, as the model's does
	uint16_t fadeout = xm_le16(body + BODY_FADEOUT);
	p_instrument->set_volume_fadeout_fine(fadeout > Instrument::MAX_FADEOUT_FINE ? (uint16_t)Instrument::MAX_FADEOUT_FINE : fadeout);

	int map[MAX_SAMPLES_PER_INSTRUMENT];
	for (int i = 0; i < MAX_SAMPLES_PER_INSTRUMENT; i++)
		map[i] = -1;
	for (int s = 0; s < (int)p_record.samples.size(); s++) {
		const SampleRecord &rec = p_record.samples[s];
		if (rec.slot < 0 || s >= MAX_SAMPLES_PER_INSTRUMENT)
			continue;
		const uint8_t *h = rec.header;
		Sample *smp = song->get_sample(rec.slot);
		uint8_t volume = h[12];
		smp->set_default_volume(volume > 64 ? 64 : volume);
		smp->set_pan_enabled(true);
		smp->set_pan(pan_from_file(h[15]));
		char sample_name[SAMPLE_NAME_LEN + 1];
		memcpy(sample_name, h + 18, SAMPLE_NAME_LEN);
		sample_name[SAMPLE_NAME_LEN] = 0;
		smp->set_name_field(sample_name, SAMPLE_NAME_LEN);
		map[s] = rec.slot;
		vibrato_from_file(body + BODY_VIBRATO, smp);

		uint32_t bytes = xm_le32(h);
		// Both tuning bytes are signed: 0xF4 at offset 16 means -12 semitones, which halves the
		// rate.
		int c5 = c5_freq_from_file((int8_t)h[16], (int8_t)h[13]);
		// For packed data the length field counts frames, so the bytes really stored are passed as
		// well. For plain data it counts bytes, and type bit 0x10 selects 16-bit words.
		Error err = rec.packed ? load_packed_sample_data(smp, rec.data_pos, bytes, rec.stored, xm_le32(h + 4), xm_le32(h + 8), h[14], c5)
							   : load_sample_data(smp, rec.data_pos, bytes, (h[14] & 0x10) != 0, xm_le32(h + 4), xm_le32(h + 8), h[14], c5);
		if (err != FILE_OK)
			return err;
	}

	for (int n = 0; n < XM_NOTES; n++) {
		uint8_t s = body[BODY_NOTE_TABLE + n];
		// Entry 0 belongs to the file's note 1, which note_from_file turns into 12, hence the
		// shift. The range check comes first because it guards the index into map.
		if (s < MAX_SAMPLES_PER_INSTRUMENT && map[s] >= 0)
			p_instrument->set_sample_number((uint8_t)(n + 12), (uint8_t)map[s]);
	}
	return FILE_OK;
}

// Decodes plain data, where each value is stored as the difference from the one before. Loop
// points arrive in bytes and leave in frames.
Loader::Error Loader_XM::load_sample_data(Sample *p_sample, uint64_t p_pos, uint32_t p_bytes, bool p_16bits, uint32_t p_loop_start, uint32_t p_loop_length, uint8_t p_type, int p_c5_freq) {
	SampleManager *sm = SampleManager::get_singleton();
	ERR_FAIL_COND_V(!sm, FILE_OUT_OF_MEMORY);

	// bytes to frames; the odd byte of 16-bit data is not a frame
	uint32_t frames = p_16bits ? p_bytes / 2 : p_bytes;
	if (p_16bits) {
		p_loop_start /= 2;
		p_loop_length /= 2;
	}

	Sample_ID id = sm->create(p_16bits, false, (int)frames);
	if (id.is_null()) {
		// the slot keeps its settings without data; later samples are read from their place
		WARN_PRINT("XM Loader: no memory for a sample");
		return FILE_OK;
	}
	p_sample->set_sample_id(id);

	const uint32_t CHUNK = 32768;
	std::vector<uint8_t> raw;
	std::vector<int16_t> words;
	std::vector<int8_t> bytes;
	uint32_t done = 0;
	// The running sums live outside the chunk loop, since the first delta of a chunk builds on the
	// last value of the previous one.
	int8_t sum8 = 0;
	int16_t sum16 = 0;
	while (done < frames) {
		uint32_t n = frames - done;
		if (n > CHUNK)
			n = CHUNK;
		uint32_t width = p_16bits ? 2 : 1;
		raw.resize((size_t)n * width);
		if (!read_at(p_pos + (uint64_t)done * width, n * width, raw.data()))
			return FILE_CORRUPTED;
		if (p_16bits) {
			words.resize(n);
			for (uint32_t i = 0; i < n; i++) {
				sum16 = (int16_t)(uint16_t)(sum16 + xm_le16(&raw[(size_t)i * 2]));
				words[i] = sum16;
			}
			sm->store_data(id, (int)done, words.data(), (int)n);
		} else {
			bytes.resize(n);
			for (uint32_t i = 0; i < n; i++) {
				// The sum wraps modulo 256: 100 plus a delta of 100 gives 200, kept as -56, and a
				// byte of 251 acts as -5.
				sum8 = (int8_t)(uint8_t)(sum8 + raw[i]);
				bytes[i] = sum8;
			}
			sm->store_data(id, (int)done, bytes.data(), (int)n);
		}
		done += n;
	}

	set_sample_loop(id, frames, p_loop_start, p_loop_length, p_type, p_c5_freq);
	return FILE_OK;
}

// Decodes 4-bit deltas: a 16-byte table comes first, then two frames per byte. p_available is what
// the file holds, p_frames what the header claims.
Loader::Error Loader_XM::load_packed_sample_data(Sample *p_sample, uint64_t p_pos, uint32_t p_frames, uint32_t p_available, uint32_t p_loop_start, uint32_t p_loop_length, uint8_t p_type, int p_c5_freq) {
	SampleManager *sm = SampleManager::get_singleton();
	ERR_FAIL_COND_V(!sm, FILE_OUT_OF_MEMORY);
	uint8_t table[PACKED_TABLE_LEN];
	memset(table, 0, sizeof(table));
	uint32_t table_len = p_available < PACKED_TABLE_LEN ? p_available : (uint32_t)PACKED_TABLE_LEN;
	if (!read_at(p_pos, table_len, table))
		return FILE_CORRUPTED;
	// frames beyond the data the file holds are not kept
	uint64_t held = ((uint64_t)p_available - table_len) * 2;
	// With 116 bytes stored, 16 are table and 100 hold 200 frames, so a header claiming 300 is cut
	// to 200.
	uint32_t frames = held < p_frames ? (uint32_t)held : p_frames;

	Sample_ID id = sm->create(false, false, (int)frames);
	if (id.is_null()) {
		WARN_PRINT("XM Loader: no memory for a sample");
		return FILE_OK;
	}
	p_sample->set_sample_id(id);

	const uint32_t CHUNK = 32768; // bytes, two frames each
	std::vector<uint8_t> raw;
	std::vector<int8_t> out;
	int8_t value = 0;
	uint32_t done = 0;
	while (done < frames) {
		uint32_t n = frames - done;
		// A full chunk is 65536 frames, an even count, so done / 2 is exact and each chunk starts
		// on a whole byte. Only the last can be odd, and (n + 1) / 2 includes its half-used byte.
		if (n > CHUNK * 2)
			n = CHUNK * 2;
		raw.resize((n + 1) / 2);
		if (!read_at(p_pos + PACKED_TABLE_LEN + done / 2, (uint32_t)raw.size(), raw.data()))
			return FILE_CORRUPTED;
		out.resize(n);
		unpack_deltas(table, raw.data(), n, value, out.data());
		sm->store_data(id, (int)done, out.data(), (int)n);
		done += n;
	}
	set_sample_loop(id, frames, p_loop_start, p_loop_length, p_type, p_c5_freq);
	return FILE_OK;
}

// Clips the loop to the stored frames. With 1000 frames, start 800 and length 400 loop from 800 to
// 1000; start 1200 puts both ends at 1000 and sets no loop.
void Loader_XM::set_sample_loop(Sample_ID p_id, uint32_t p_frames, uint32_t p_loop_start, uint32_t p_loop_length, uint8_t p_type, int p_c5_freq) {
	SampleManager *sm = SampleManager::get_singleton();
	Sample_ID id = p_id;
	uint32_t frames = p_frames;
	uint64_t loop_end = (uint64_t)p_loop_start + p_loop_length;
	if (loop_end > frames)
		loop_end = frames;
	SampleManager::LoopType type = SampleManager::LOOP_NONE;
	// a loop without length does not loop
	if ((p_type & 3) && p_loop_start < loop_end)
		type = (p_type & 2) ? SampleManager::LOOP_PING_PONG : SampleManager::LOOP_FORWARD;
	sm->set_loop_begin(id, (int)(p_loop_start < frames ? p_loop_start : frames));
	sm->set_loop_end(id, (int)loop_end);
	sm->set_loop_type(id, type);
	sm->set_c5_freq(id, p_c5_freq);
}

// p_song is only read until the final replace call, so a failure before it leaves the target
// unchanged.
Loader::Error Loader_XM::load_instrument(const char *p_path, Song *p_song, int p_instrument) {
	ERR_FAIL_INDEX_V(p_instrument, Song::MAX_INSTRUMENTS, FILE_CANNOT_OPEN);
	ERR_FAIL_COND_V(!p_song, FILE_CANNOT_OPEN);
	if (open_file(p_path))
		return FILE_CANNOT_OPEN;

	uint8_t id[XI_ID_LEN + INSTRUMENT_NAME_LEN];
	if (!read_at(0, sizeof(id), id) || memcmp(id, XI_ID, XI_ID_LEN) != 0) {
		file->close();
		return FILE_UNRECOGNIZED;
	}

	// the instrument and its samples are built aside and put in place on success
	std::unique_ptr<Song> scratch(new Song);
	song = scratch.get();
	// take_free_slot looks for data in the scratch song, not in the target, so the slots the
	// target already uses are marked here.
	for (int i = 0; i < Song::MAX_SAMPLES; i++)
		slot_taken[i] = !p_song->get_sample(i)->get_sample_id().is_null();
	Instrument *ins = scratch->get_instrument(p_instrument);
	*ins = *p_song->get_instrument(p_instrument);

	char ins_name[INSTRUMENT_NAME_LEN + 1];
	memcpy(ins_name, id + XI_ID_LEN, INSTRUMENT_NAME_LEN);
	ins_name[INSTRUMENT_NAME_LEN] = 0;
	ins->set_name_field(ins_name, INSTRUMENT_NAME_LEN);

	// the body at its fixed place, its own sample count, the sample headers and their data
	InstrumentRecord record;
	uint8_t count_field[2];
	Error err = FILE_OK;
	if (!read_at(XI_BODY_POS, INSTRUMENT_BODY_LEN, record.body) || !read_at(XI_SAMPLE_COUNT_POS, 2, count_field))
		err = FILE_CORRUPTED;
	int count = err == FILE_OK ? xm_le16(count_field) : 0;
	uint64_t pos = XI_SAMPLE_HEADERS_POS + (uint64_t)count * SAMPLE_HEADER_LEN;
	if (err == FILE_OK)
		err = read_sample_headers(record, XI_SAMPLE_HEADERS_POS, SAMPLE_HEADER_LEN, count);
	if (err == FILE_OK)
		err = place_sample_data(record, &pos);
	// the note table names samples 0..15 only; more than the free slots are skipped
	for (int s = 0; s < (int)record.samples.size() && s < MAX_SAMPLES_PER_INSTRUMENT && err == FILE_OK; s++)
		record.samples[s].slot = take_free_slot();
	if (err == FILE_OK)
		err = load_instrument_body(ins, record);
	file->close();
	// Cleared only after load_instrument_body, which needs it, and before scratch is destroyed on
	// return.
	song = nullptr;
	if (err != FILE_OK)
		return FILE_CORRUPTED;

	// the slots taken now, not those the song had filled before
	bool slots[Song::MAX_SAMPLES];
	// slot_taken mixes slots the target had in use with those just handed out; where the target's
	// slot is empty, the mark came from take_free_slot.
	for (int i = 0; i < Song::MAX_SAMPLES; i++)
		slots[i] = slot_taken[i] && p_song->get_sample(i)->get_sample_id().is_null();
	loader_replace_instrument(p_song, scratch.get(), p_instrument, slots);
	return FILE_OK;
}
