/*
** Status codes of the shared library's own refusals.
**
** Beside the platform's codes, the library answers -1 for nothing to work
** on (read by its callers as nothing found, not as an error) and the codes
** below for input it refuses; a caller records them for the data line like
** any failed step.
*/
#ifndef QOR_LIB_STATUS_H
#define QOR_LIB_STATUS_H

/* An identifying value longer than the buffer it is searched or created
** with: refused, never cut. */
#define QOR_LIB_value_too_long (-5)
/* A value for an attribute whose type code the library does not convert. */
#define QOR_LIB_attr_type_unknown (-6)
/* A reference text (PUID) that names no object. */
#define QOR_LIB_object_not_found (-7)

#endif
