#pragma once
// Cryptography for the whole program, kept in one place so that only this
// library talks to libsodium. PasswordHash turns user passwords into salted
// Argon2id hashes for the user table and checks sign-in attempts against
// them (including old rows that still hold the password as plain text).
// SecretBox encrypts short secrets, such as the remembered sign-in password,
// with a random per-user key that lives in the user's configuration folder
// rather than beside the program, so copying the program folder does not
// copy the means to read what it stores.

#include "PasswordHash.h"
#include "SecretBox.h"
