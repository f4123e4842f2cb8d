// kartrest: rebuilds a card file from its .DAT file.  The old .DAT is kept as
// .BAK, every record that looks like a chunk record is copied into a new
// .DAT, and the chunk-key and title indexes are built anew; .TAG is deleted,
// .INF is left alone.
#pragma once

#include <string_view>

// The record test: the length-prefixed text at offset 0 is greater than the
// text of byte 31 alone and less than the text of byte 255 alone.
bool LooksLikeChunkRecord(const unsigned char* record);

// The whole dialogue of the program: the introduction, the question for the
// file name (read from the console), the restore and the closing text.
void RunRestoreDialogue();

// The restore of the card file named by the input (its extension removed),
// from the existence check on; writes its progress to the console.
void RestoreCardFile(std::string_view input);
