/* Prints the QR Code symbol of its UTF-8 argument, '#' for dark and '.' for light modules. */
#include <stdio.h>
#include <string.h>
#include <tilemark/tilemark.h>

int main(int argc, char** argv) {
    tilemark_state* state;
    tilemark_request request;
    tilemark_status status;
    int x, y;
    if (argc != 2) return 2;
    state = tilemark_new();
    if (state == NULL) return 1;
    tilemark_request_init(&request); /* UTF-8 text, level M, the smallest version */
    request.text = argv[1];
    request.length = strlen(argv[1]);
    request.level = TILEMARK_LEVEL_Q;
    status = tilemark_encode(state, &request);
    if (status != TILEMARK_OK) {
        fprintf(stderr, "example: %s\n", tilemark_status_text(status));
        tilemark_free(state);
        return 1;
    }
    for (y = 0; y < tilemark_symbol_size(state); ++y) {
        for (x = 0; x < tilemark_symbol_size(state); ++x)
            putchar(tilemark_symbol_module(state, x, y) ? '#' : '.');
        putchar('\n');
    }
    tilemark_free(state);
    return 0;
}
