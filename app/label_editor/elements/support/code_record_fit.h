#pragma once

#include <QString>

class WidgetSpecificController;

// What a code element says when the present record's symbol does not fit the box it was
// designed in even at one dot a module: the record as the user counts it (the workbook's
// record under the label) and the words in the user's language.
namespace code_record_fit {

// The record number, from 1: the editor's present workbook record plus the element's
// page index in the job.
int recordNumber(const WidgetSpecificController &element);
QString doesNotFitText(const WidgetSpecificController &element);
// The encoder refused the present record's data: said in the user's language, with the
// encoder's own words (which it has in English only) after it.
QString refusedText(const WidgetSpecificController &element, const QString &encoderMessage);
// The element's data is empty because its record's workbook cell is: the label prints
// without the code and the job goes on. A code with no data for every record (a column
// the workbook lacks, a blank constant) is not a record's and stops the job.
bool isEmptyRecord(const WidgetSpecificController &element);

}  // namespace code_record_fit
