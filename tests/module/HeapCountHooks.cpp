#include "support/HeapCountHooks.inl"
