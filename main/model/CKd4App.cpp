#include "main/model/CKd4App.h"

CKd4App theApp;
