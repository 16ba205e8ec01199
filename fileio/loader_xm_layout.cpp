#include "fileio/loader_xm.h"
#include "fileio/loader_xm_bytes.h"

#include "core/error_macros.h"

#include <cstring>

namespace {

// fields of a sample header
enum {
	SAMPLE_LENGTH = 0,
	SAMPLE_TYPE = 14,
	SAMPLE_RESERVED = 17,
	SAMPLE_NAME = 18
};

const uint8_t SAMPLE_TYPE_16BITS = 0x10;

} // namespace

bool Loader_XM::SampleRecord::holds_data() const {
	uint32_t bytes = xm_le32(header + SAMPLE_LENGTH);
	bool is16 = !packed && (header[SAMPLE_TYPE] & SAMPLE_TYPE_16BITS);
	return (is16 ? bytes / 2 : bytes) > 0;
}

bool Loader_XM::SampleRecord::has_name() const {
	for (int i = 0; i < SAMPLE_NAME_LEN; i++) {
		if (header[SAMPLE_NAME + i] != 0)
			return true;
	}
	return false;
}

Loader_XM::InstrumentRecord::InstrumentRecord() {
	memset(body, 0, sizeof(body));
}

Loader::Error Loader_XM::read_sample_headers(InstrumentRecord &r_record, uint64_t p_pos, uint32_t p_header_len, int p_count) {
	if (p_pos + (uint64_t)p_count * p_header_len > file_size)
		return FILE_CORRUPTED;
	// a header shorter than the fields reads as zeros past its end
	uint32_t read_len = p_header_len < SAMPLE_HEADER_LEN ? p_header_len : (uint32_t)SAMPLE_HEADER_LEN;
	r_record.samples.resize(p_count);
	for (int s = 0; s < p_count; s++) {
		SampleRecord &rec = r_record.samples[s];
		memset(rec.header, 0, sizeof(rec.header));
		if (!read_at(p_pos + (uint64_t)s * p_header_len, read_len, rec.header))
			return FILE_CORRUPTED;
		uint32_t bytes = xm_le32(rec.header + SAMPLE_LENGTH);
		// 4-bit delta packed 8-bit data: a table of 16 steps, then two frames a byte
		rec.packed = rec.header[SAMPLE_RESERVED] == SAMPLE_PACKED_MARK && !(rec.header[SAMPLE_TYPE] & SAMPLE_TYPE_16BITS);
		rec.stored = rec.packed ? PACKED_TABLE_LEN + (uint32_t)(((uint64_t)bytes + 1) / 2) : bytes;
	}
	return FILE_OK;
}

Loader::Error Loader_XM::place_sample_data(InstrumentRecord &r_record, uint64_t *r_pos) {
	uint64_t pos = *r_pos;
	for (SampleRecord &rec : r_record.samples) {
		if (pos + rec.stored > file_size)
			return FILE_CORRUPTED;
		rec.data_pos = pos;
		pos += rec.stored;
	}
	*r_pos = pos;
	return FILE_OK;
}

Loader::Error Loader_XM::read_instruments(uint64_t p_pos, bool p_with_data, std::vector<InstrumentRecord> &r_records, uint64_t *r_end) {
	int kept = instrument_count < Song::MAX_INSTRUMENTS ? (int)instrument_count : (int)Song::MAX_INSTRUMENTS;
	// with the data after the patterns, these are walked past all of them
	int walked = p_with_data ? kept : (int)instrument_count;
	r_records.clear();
	r_records.resize(kept);
	uint64_t pos = p_pos;
	for (int i = 0; i < walked; i++) {
		uint8_t head[INSTRUMENT_BASE_LEN + 4];
		memset(head, 0, sizeof(head));
		// some trackers end the file inside the header of the last, empty
		// instrument (short of its sample count) or leave the last ones out
		if (pos + INSTRUMENT_BASE_LEN > file_size)
			break;
		if (!read_at(pos, INSTRUMENT_BASE_LEN, head))
			return FILE_CORRUPTED;
		uint32_t size = xm_le32(head);
		uint16_t samples = xm_le16(head + 27);
		if (size < INSTRUMENT_BASE_LEN)
			size = samples ? (uint32_t)INSTRUMENT_HEADER_LEN : (uint32_t)INSTRUMENT_BASE_LEN;
		if (pos + size > file_size) {
			if (samples != 0)
				return FILE_CORRUPTED;
			size = (uint32_t)(file_size - pos);
		}

		if (i < kept) {
			char ins_name[INSTRUMENT_NAME_LEN + 1];
			memcpy(ins_name, head + 4, INSTRUMENT_NAME_LEN);
			ins_name[INSTRUMENT_NAME_LEN] = 0;
			song->get_instrument(i)->set_name_field(ins_name, INSTRUMENT_NAME_LEN);
		}
		if (samples == 0) {
			pos += size;
			continue;
		}
		uint32_t header_len = SAMPLE_HEADER_LEN;
		if (size >= INSTRUMENT_BASE_LEN + 4) {
			if (!read_at(pos + INSTRUMENT_BASE_LEN, 4, head + INSTRUMENT_BASE_LEN))
				return FILE_CORRUPTED;
			header_len = xm_le32(head + INSTRUMENT_BASE_LEN);
			if (header_len == 0)
				header_len = SAMPLE_HEADER_LEN;
		}
		uint64_t headers_pos = pos + size;
		uint64_t headers_end = headers_pos + (uint64_t)samples * header_len;
		if (i >= kept) {
			pos = headers_end;
			continue;
		}

		// the body, as far as the header holds it; the rest reads as 0
		InstrumentRecord &rec = r_records[i];
		uint32_t body_pos = INSTRUMENT_BASE_LEN + 4;
		uint32_t len = size > body_pos ? size - body_pos : 0;
		if (len > INSTRUMENT_BODY_LEN)
			len = INSTRUMENT_BODY_LEN;
		if (!read_at(pos + body_pos, len, rec.body))
			return FILE_CORRUPTED;
		Error err = read_sample_headers(rec, headers_pos, header_len, samples);
		if (err != FILE_OK) {
			ERR_PRINT("Error loading instrument");
			return err;
		}
		pos = headers_end;
		if (p_with_data) {
			err = place_sample_data(rec, &pos);
			if (err != FILE_OK) {
				ERR_PRINT("Error loading instrument");
				return err;
			}
		}
	}
	*r_end = pos;
	return FILE_OK;
}

void Loader_XM::assign_song_slots(std::vector<InstrumentRecord> &r_records) {
	enum Need {
		NEED_DATA, // holds sample data
		NEED_KEPT, // empty, with a name or named by the note table
		NEED_SPARE, // empty and nameless: nothing is lost without a slot
		NEED_UNREACHABLE // beyond what the note table can name
	};
	auto need_of = [](const InstrumentRecord &p_ins, int p_sample) {
		const SampleRecord &rec = p_ins.samples[p_sample];
		if (p_sample >= MAX_SAMPLES_PER_INSTRUMENT)
			return NEED_UNREACHABLE;
		if (rec.holds_data())
			return NEED_DATA;
		return rec.has_name() || p_ins.note_table_names(p_sample) ? NEED_KEPT : NEED_SPARE;
	};

	int free = 0;
	for (int i = 0; i < Song::MAX_SAMPLES; i++) {
		if (!slot_taken[i] && song->get_sample(i)->get_sample_id().is_null())
			free++;
	}
	int data_left = 0;
	int kept_left = 0;
	for (const InstrumentRecord &ins : r_records) {
		for (int s = 0; s < (int)ins.samples.size(); s++) {
			Need need = need_of(ins, s);
			data_left += need == NEED_DATA ? 1 : 0;
			kept_left += need == NEED_KEPT ? 1 : 0;
		}
	}

	// when every header fits, each takes the next slot in file order
	for (InstrumentRecord &ins : r_records) {
		for (int s = 0; s < (int)ins.samples.size(); s++) {
			SampleRecord &rec = ins.samples[s];
			Need need = need_of(ins, s);
			bool take = false;
			switch (need) {
				case NEED_DATA:
					data_left--;
					take = free > 0;
					break;
				case NEED_KEPT:
					kept_left--;
					take = free > data_left;
					break;
				case NEED_SPARE:
					take = free > data_left + kept_left;
					break;
				case NEED_UNREACHABLE:
					break;
			}
			if (take) {
				rec.slot = take_free_slot();
				free--;
			} else if (need == NEED_DATA || need == NEED_KEPT || (need == NEED_UNREACHABLE && (rec.holds_data() || rec.has_name()))) {
				note_does_not_fit("samples");
			}
		}
	}
}
