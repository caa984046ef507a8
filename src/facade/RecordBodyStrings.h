#pragma once

// Where a record body keeps what follows its ten field values, by string index (field 9 is the modification date).
constexpr int kDateString = 9;
constexpr int kNoteString = 10;
constexpr int kAttachmentNameString = 11;
constexpr int kPasskeyString = 12;
// A custom label block of ten empty labels (a zero byte each): the record has no labels of its own.
constexpr int kEmptyLabelBlockSize = 10;
