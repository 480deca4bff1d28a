#pragma once

// Keeps the memory of large listings with the program between listings. A letter tab or
// the phrase collection makes and frees tens of thousands of texts each time it is
// listed; returned to the system and taken again, every page of them would be faulted
// in anew, which costs more than the listing itself. Call once, before the first window.
void keepListingMemory();
