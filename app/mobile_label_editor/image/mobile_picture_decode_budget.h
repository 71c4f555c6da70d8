#pragma once

class QImageReader;

// Picture bytes come from documents, snapshots and picked files: a header may declare
// any size, so a picture is decoded only when its declared pixels fit the budget.
bool mobilePictureFitsDecodeBudget(const QImageReader &reader);
