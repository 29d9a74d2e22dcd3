// SPDX-License-Identifier: MIT
// The calculator's operations and its help, as the dialogue in hesap.cpp calls them: each
// operation takes the first operand, the second operand and the result cell by address.
#ifndef HESAP_HESAP_H
#define HESAP_HESAP_H

void topla(float *a, float *b, float *sonuc);
void cikar(float *a, float *b, float *sonuc);
void carp(float *a, float *b, float *sonuc);
void bol(float *a, float *b, float *sonuc);
void usal(float *taban, float *us, float *sonuc);
void yardim();

#endif
