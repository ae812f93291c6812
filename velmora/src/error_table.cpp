/*
** The one table of error codes and texts of the toolkit substitute.
** A text may hold one "%s", filled by EMH_store_error_s1.
*/
#include "velmora/error_codes.h"

// Maps error codes to fixed message texts through one constant table and one lookup function. A
// caller hands velmora_error_text a code, the function walks the rows from the top, and the text
// of the first matching row comes back, or null when no row matches. The table is never written,
// so there is no state to prepare and calls need no order. Texts are returned exactly as they
// stand in the table, with any "%s" still unfilled, so putting a value in its place happens
// outside the lookup.
struct ErrorEntry {
  // The key of the row, compared for equality alone; its size or sign plays no part in the lookup.
  int code;
  // Points to a string literal in every row below, so the row owns nothing and the text lives as
  // long as the program; it must not be freed or written to.
  const char *text;
};

// The array takes its length from its rows and the lookup loops over the array itself, so a row
// can be added with no count to update. Where a text has "%s" directly after a word, the inserted
// text has to bring its own separator: for VM_store_damaged, " (page 7)" gives "The object store
// is damaged (page 7)." and an empty insert still leaves a complete sentence. In
// AE_unknown_datasettype the spaces are already there.
static const ErrorEntry kErrorTable[] = {
    {PREF_not_set, "The preference has no value."},
    {FL_already_in_folder, "The object is already in the folder."},
    {AOM_object_at_other_site, "The object is owned by another site and cannot be locked."},
    {AE_unknown_datasettype, "The dataset type %s does not exist."},
    {AE_named_ref_not_found, "The named reference was not found."},
    {VM_file_not_deletable, "The file of the reference could not be removed from the volume."},
    {FORM_delete_error, "The form could not be deleted."},
    {EPM_already_attached, "The object is already attached to the task."},
    {PS_note_type_not_found, "No such occurrence note type."},
    {PS_occurrence_note_not_found, "The occurrence has no such note."},
    {BOM_duplicate_variant_value, "The option value already exists."},
    {BOM_variant_cant_find, "The option was not found."},
    {ITEM_unknown_type, "The type is unknown or is not an item type."},
    {ITEM_duplicate_id, "The item id is already used (compared without letter case)."},
    {ITEM_multiple_items, "Several items were found for one item id."},
    {ITEM_multiple_revs, "Several revisions were found for one revision id."},
    {RES_already_immune, "The revision sequence is already immune."},
    {IDFR_id_in_use, "The id is already held by an identifier."},
    {POM_inst_referenced, "The instance is still referenced and cannot be deleted."},
    {AOM_save_at_other_site, "The object is owned by another site and cannot be saved."},
    {VM_invalid_tag, "The tag does not name an object."},
    {VM_not_a_type_of_class, "The type does not exist or is not a type of the object's class."},
    {VM_no_newstuff_folder, "The user has no Newstuff folder."},
    {VM_no_such_class, "The class does not exist."},
    {VM_no_such_attribute, "The attribute does not exist on the class."},
    {VM_wrong_attr_type, "The attribute has another value type."},
    {VM_value_too_long, "The value is longer than the attribute allows."},
    {VM_not_locked, "The object is neither new nor locked for modification."},
    {VM_locked_elsewhere, "The object is locked by another session."},
    {VM_store_error, "The object store reported an error."},
    {VM_store_unavailable, "The object store cannot be opened."},
    {VM_not_logged_in, "No user is logged in."},
    {VM_login_failed, "Invalid user, password or group."},
    {VM_no_privilege, "The user has no privilege for this operation."},
    {VM_invalid_argument, "An argument is invalid."},
    {VM_index_out_of_range, "The index is outside the values of the attribute."},
    {VM_not_loaded, "The object is not loaded."},
    {VM_wrong_class, "The object is not of the expected class."},
    {VM_duplicate_name, "The name is already used."},
    {VM_invalid_puid, "The text is not an object id."},
    {VM_invalid_date_text, "The text does not match the date format."},
    {VM_already_logged_in, "A user is already logged in."},
    {VM_schema_error, "The schema definition is invalid."},
    {VM_not_an_array, "The attribute does not hold a list of values."},
    {VM_out_of_memory, "Out of memory."},
    {VM_unknown_enquiry, "The enquiry does not exist."},
    {VM_mandatory_value_missing, "A mandatory value of the new object is missing."},
    {VM_relation_exists, "The two objects already have a relation of that type."},
    {VM_reference_not_stored, "A reference names an object that is not in the store."},
    {VM_bad_stored_file_name, "The stored file name is empty, too long, or holds a separator or \"..\"."},
    {VM_no_volume, "No volume is defined for new files."},
    {VM_volume_unavailable, "The directory of the volume cannot be used."},
    {VM_file_unreadable, "The file to import cannot be read."},
    {VM_stored_file_exists, "A file of that stored name already exists in the volume."},
    {VM_file_write_failed, "The file could not be written into the volume."},
    {VM_no_default_view_type, "The site has no default view type."},
    {VM_no_such_line_attribute, "No such BOM line attribute."},
    {VM_read_only_line_attribute, "The BOM line attribute cannot be written."},
    {VM_line_gone, "The BOM line is no longer in its window: its occurrence was cut or deleted."},
    {VM_no_structure, "The line's revision has no BOM view revision of the line's BOM view."},
    {VM_unknown_occurrence_type, "No such occurrence type."},
    {VM_cyclic_structure, "An item cannot be placed in its own structure."},
    {VM_not_a_store, "The file is not an object store%s."},
    {VM_store_version_unknown, "The object store has a schema version this program does not know%s."},
    {VM_store_damaged, "The object store is damaged%s."},
    {VM_no_top_line, "The BOM window or line has no revision to show."},
    {VM_wrong_view_type, "The BOM view is not a view of the revision's item."},
    {NR_no_rule, "No naming rule gives ids for this type."},
    {VM_unknown_copy_operation, "No deep-copy rules are defined for this operation."},
    {VM_bad_copy_rule, "A deep-copy rule names an unknown action."},
    {VM_bad_unit_text, "The unit text is not a unit or a range of units."},
    {VM_bad_effectivity_range, "The effectivity range is invalid or of another kind than the effectivity's ranges."},
    {VM_effectivity_not_on_status, "The effectivity is not one of the status's effectivities."},
    {VM_already_reserved, "The object is already checked out."},
    {VM_not_reserved, "The object is not checked out."},
    {VM_reserved_by_other, "The object is checked out by another user."},
};

// AE_unknown_datasettype, for example, yields "The dataset type %s does not exist." with the
// marker still in it, so the result must not be used as a format string unless one string argument
// goes with it.
const char *velmora_error_text(int code) {
  // Rows are read by reference in table order and the first match ends the search, so a second row
  // with the same code would never be reached; otherwise the order of the rows does not affect the
  // result.
  for (const ErrorEntry &entry : kErrorTable)
    if (entry.code == code) return entry.text;
  // Null tells an unlisted code apart from a listed one, so a caller has to test the result before
  // treating it as a string.
  return nullptr;
}
