; basic_io_echo: reads the Basic I/O panel's IN byte, adds one and shows the
; result in its OUT byte, for ever. Load basic_io_echo.bin at 0000h, load the
; Basic I/O device (port 20h), then Run.
;
; addr  bytes      source (one instruction a line, as the CPU view's assembler takes it)
; 0000  31 00 00   start:  lxi sp,0000h   ; stack at the top of RAM
; 0003  DB 20      loop:   in 20h
; 0005  C6 01              adi 1
; 0007  D3 20              out 20h
; 0009  C3 03 00           jmp 0003h          ; loop
