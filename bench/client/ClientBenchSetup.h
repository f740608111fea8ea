#pragma once
// What every bench of the whole client does first: its table alone on standard output (the client's
// and the decoders' own messages go nowhere), the staged programs and the staged English texts.

#include <cstdio>

// The stream the table is printed to; null when standard output cannot be set up so.
FILE* TableOutput();
// The simulator and libraries of the stage (RURIVI_STAGE unless set) and the client's texts from its
// language file; call once the application exists.
void UseTheStage();
