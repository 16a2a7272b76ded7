parameter float A = 1 2
code vertex V
void main() {}
