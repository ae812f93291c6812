/*
** Object details: whether a found object that a mode leaves as it is
** already holds what the line's detail columns ask. A mode that does not
** update a found object takes no value of the line: a column whose cell
** the line gives and whose value the object does not hold is refused,
** named in the line's error; an empty cell, or one the object holds, asks
** for nothing, so that an unchanged file run again stays clean. The
** source is set_details/qor_upl_set_details_held.cpp.
**
** Nothing here writes. A property that cannot be read holds nothing, and
** its error does not stay on the platform's stack.
*/
#ifndef QOR_UPL_SET_DETAILS_HELD_H
#define QOR_UPL_SET_DETAILS_HELD_H

#include <string>
#include <vector>

#include "velmora/types.h"

/* How a property reads as text: AOM_ask_value_string for its own text,
** AOM_UIF_ask_value for what it shows (a user's id, a group's name). */
typedef int (*QOR_UPL_ask_text_fn_t)(tag_t tObject, const char *pszProperty, char **ppszText);

/* One detail column and the property it writes. */
typedef struct QOR_UPL_held_column_s {
  int iPosition;                /* the column; 0 when the header lacks it */
  QOR_UPL_ask_text_fn_t pfnAsk; /* how the property reads; null: a date in DATE FORMAT */
  const char *pszProperty;
} QOR_UPL_held_column_t;

/* Whether the property, read as the call gives it, is the text. */
bool QOR_UPL_holds_text_as(QOR_UPL_ask_text_fn_t pfnAsk, tag_t tObject, const char *pszProperty,
                           const char *pszText);
/* Whether the date property is the date of the column's cell, read in
** DATE FORMAT as the writers read it (a cell that is no date is an error
** of the line, and held by nothing). */
bool QOR_UPL_holds_column_date(tag_t tObject, const char *pszProperty, int iPosition);
/* Whether the release statuses are what a Status cell asks: none for
** "UNRELEASE", else one of that name. */
bool QOR_UPL_holds_status(tag_t tObject, const char *pszCell);
/* Whether one of the object's statuses carries the effectivity of the
** line's EffStartDate and EffEndDate (else UnitStart and UnitEnd) cells,
** with the EffID and EffEndItem the line gives, read in the form the
** statuses are written in: one range of an effectivity the status lists,
** open upwards without an end cell; outside the v7 form, the start and end
** attributes of the status itself, which hold no id or end item. A cell
** that is no date or unit is held by nothing. */
bool QOR_UPL_holds_line_effectivity(tag_t tObject);
/* The effectivity columns whose cell the line gives (EffStartDate,
** EffEndDate, UnitStart, UnitEnd, EffID, EffEndItem), in that order. */
std::vector<int> QOR_UPL_effectivity_columns_given(void);
/* Whether an object the session makes now shows the text for the
** property: its owner and last modifier are the session's user, its group
** the session's group (read as owning_user and owning_group read). Any
** other property a new object shows is of its making: false. */
bool QOR_UPL_new_object_holds_text(const char *pszProperty, const char *pszText);
/* Appends to *pvPositions the columns of the table whose cell the line
** gives and whose property the object does not hold. The columns read as
** the object's own texts are read with one call. */
void QOR_UPL_add_columns_not_held(tag_t tObject, const QOR_UPL_held_column_t *paColumns, int iCount,
                                  std::vector<int> *pvPositions);
/* The names of the columns, in header order and each once, joined by ", ",
** as a refusal of the values not held names them. */
std::string QOR_UPL_held_column_names(std::vector<int> viPositions);
/* Stops the run at the header at the first of the columns (positions of 0
** or less stand for columns the header lacks and are passed over), saying
** "<reason>, so the values of <their names> are never taken": the header
** alone shows that no line takes them. Returns when the header has none of
** them. */
void QOR_UPL_stop_at_first_of_columns(std::vector<int> viPositions, const char *pszMode,
                                      const std::string &sReason);

#endif
