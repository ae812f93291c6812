/*
** Error codes of the toolkit substitute. Codes that the program knows by
** number are the platform's; the substitute's own codes lie in 910001 and
** above, a range the program does not use. The texts are in one table,
** velmora/src/error_table.cpp.
*/
#ifndef VELMORA_ERROR_CODES_H
#define VELMORA_ERROR_CODES_H

/* Platform codes that the program reads. */
#define PF_ok 0
#define PREF_not_set 1700
#define FL_already_in_folder 6007
#define AOM_object_at_other_site 7027
#define AE_unknown_datasettype 9010
#define AE_named_ref_not_found 9037
#define VM_file_not_deletable 14104
#define FORM_delete_error 28006
#define EPM_already_attached 33019
#define PS_note_type_not_found 43004
#define PS_occurrence_note_not_found 43020
#define BOM_duplicate_variant_value 46028
#define BOM_variant_cant_find 46037
#define ITEM_unknown_type 48033
#define ITEM_duplicate_id 48043
#define ITEM_multiple_items 48055
#define ITEM_multiple_revs 48056
#define RES_already_immune 48136
#define IDFR_id_in_use 203020
#define POM_inst_referenced 515110
#define AOM_save_at_other_site 515193

/* The substitute's own codes. */
#define VM_ERR_BASE 910000
#define VM_invalid_tag 910001
#define VM_no_such_class 910002
#define VM_no_such_attribute 910003
#define VM_wrong_attr_type 910004
#define VM_value_too_long 910005
#define VM_not_locked 910006
#define VM_locked_elsewhere 910007
#define VM_store_error 910008
#define VM_store_unavailable 910009
#define VM_not_logged_in 910010
#define VM_login_failed 910011
#define VM_no_privilege 910012
#define VM_invalid_argument 910013
#define VM_index_out_of_range 910014
#define VM_not_loaded 910015
#define VM_wrong_class 910016
#define VM_duplicate_name 910017
#define VM_invalid_puid 910018
#define VM_invalid_date_text 910019
#define VM_already_logged_in 910020
#define VM_schema_error 910021
#define VM_not_an_array 910022
#define VM_out_of_memory 910023
#define VM_unknown_enquiry 910024
#define VM_mandatory_value_missing 910025
#define VM_injected_failure 910026

/* The substitute's own codes of relations, datasets, files and volumes. */
#define VM_relation_exists 910101
#define VM_reference_not_stored 910108
#define VM_bad_stored_file_name 910102
#define VM_no_volume 910103
#define VM_volume_unavailable 910104
#define VM_file_unreadable 910105
#define VM_stored_file_exists 910106
#define VM_file_write_failed 910107

/* The substitute's own codes of volumes, group changes and dataset
** version series. */
#define VM_no_such_volume 912301
#define VM_no_volume_access 912302
#define SA_not_a_member 912303
#define AE_no_version_series 912304

/* The substitute's own codes of product structure. */
#define VM_no_default_view_type 910201
#define VM_no_top_line 910202
#define VM_wrong_view_type 910203

/* The substitute's own codes of BOM windows, lines and occurrence data. */
#define VM_no_such_line_attribute 910701
#define VM_read_only_line_attribute 910702
#define VM_line_gone 910703
#define VM_no_structure 910704
#define VM_unknown_occurrence_type 910705
#define VM_cyclic_structure 910706

/* The substitute's own codes of new ids. */
#define NR_no_rule 910601

/* The substitute's own codes of the store file and its schema. */
#define VM_not_a_store 910301
#define VM_store_version_unknown 910302
#define VM_store_damaged 910303
#define VM_store_read_only 910304
#define VM_store_busy 910305

/* The substitute's own codes of release statuses and effectivities. */
#define VM_bad_unit_text 910401
#define VM_bad_effectivity_range 910402
#define VM_effectivity_not_on_status 910403

/* The substitute's own codes of reservations. */
#define VM_already_reserved 910501
#define VM_not_reserved 910502
#define VM_reserved_by_other 910503

/* The substitute's own codes of copies and deep copies. */
#define VM_unknown_copy_operation 910901
#define VM_bad_copy_rule 910902

/* The substitute's own codes of folders and workspace searches. */
#define VM_not_a_type_of_class 911401
#define VM_no_newstuff_folder 911402

/* The substitute's own codes of options and variants. */
#define VM_bad_option_definition 911501
#define VM_option_not_shown 911502
#define VM_bad_clause 911503
#define VM_bad_bracket_group 911504
#define VM_empty_clause_list 911505
#define VM_option_name_taken 911506
#define VM_no_such_option_value 911701
#define VM_not_in_block 911702
#define VM_already_in_block 911703
#define VM_variant_rule_gone 911704

/* The substitute's own codes of occurrence effectivities, predecessors
** and publish links. */
#define VM_wrong_occ_eff_mode 911901
#define VM_effectivity_not_on_occurrence 911902
#define VM_bad_effectivity_id 911903
#define VM_not_sibling_lines 911904
#define VM_bad_publish_link 911905
#define VM_occurrence_not_in_bvr 911906

/* The substitute's own codes of engineering changes and mark points. */
#define VM_not_a_change_type 912001
#define VM_not_a_change_revision 912002
#define VM_no_such_pseudo_folder 912003
#define VM_no_such_markpoint 912004

/* The substitute's own codes of projects. */
#define VM_project_id_in_use 912501

/* The substitute's own codes of manufacturing items. */
#define VM_no_such_item 912801

/* The substitute's own codes of bill-of-process windows. */
#define VM_not_a_bop_window 913901
#define VM_not_a_process_revision 913902

/* The substitute's own codes of line properties in context. */
#define VM_line_not_in_context 911801
#define VM_not_overridable_in_context 911802
#define VM_no_such_window_property 911803

/* The substitute's own codes of attachment windows. */
#define VM_line_not_in_window 912901
#define VM_no_such_relation_type 912902

/* The substitute's own codes of classification. */
#define VM_ics_not_a_class 912701
#define VM_ics_class_id_not_unique 912702
#define VM_ics_not_an_ico 912703
#define VM_ics_unknown_attribute 912704
#define VM_ics_ico_in_use 912705
#define VM_ics_not_classified 912706
#define VM_ics_not_a_wsobject 912707

/* The substitute's own codes of identifiers. */
#define VM_not_an_identifier_type 912601
#define VM_revision_of_other_item 912602

/* The text of a code: the table's text, or null when the table does not
** know the code. */
const char *velmora_error_text(int code);

#endif
