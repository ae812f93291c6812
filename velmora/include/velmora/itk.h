/*
** ITK_: login, logout, the command line and session switches.
*/
#ifndef VELMORA_ITK_H
#define VELMORA_ITK_H

#include "velmora/types.h"

/* The program's entry, called by the platform's start-up code. */
int ITK_user_main(int argc, char **argv);

int ITK_initialize_text_services(int flags);
int ITK_auto_login(void);
int ITK_init_module(const char *user, const char *password, const char *group);
int ITK_exit_module(logical ignored);
char *ITK_ask_cli_argument(const char *name);
int ITK_ask_version_string(char **text);
int ITK_set_bypass(logical on);
int ITK_set_in_ic_context(logical on);
int ITK_ask_in_ic_context(logical *on);

/* Start-up code only: keeps the command line for ITK_ask_cli_argument and
** blanks the password of "-p=" in argv. */
void ITK__store_command_line(int argc, char **argv);
/* The store file the login uses and the files kept beside it (MEM_ texts
** and array, freed by the caller), so that a program never writes them. */
int ITK__ask_store_files(int *count, char ***paths);
/* True while a user is logged in. */
logical ITK__is_logged_in(void);

#endif
