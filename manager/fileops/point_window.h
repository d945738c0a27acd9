#pragma once
// The point window: a framed tree over the tree area in which the user picks a directory on
// any logged drive for a destination prompt (F2).

#include "core/model.h"

// form: the destination prompt's form (kDestGraft leaves the drive and expand hints out;
// every key works in every form). The chosen directory, or none on Esc. pdiCurrent and
// psiCurrent are as before afterwards, the current drive's tree lines rebuilt.
SubdirInfo* PointDirectory(int form);
