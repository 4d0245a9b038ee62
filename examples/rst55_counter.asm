; rst55_counter: counts RST 5.5 interrupts in the panel's OUT byte. Load
; rst55_counter.bin at 0000h, load the Basic I/O device, Run, then press its
; RST 5.5 button.
;
; addr  bytes      source (one instruction a line, as the CPU view's assembler takes it)
; 0000  31 00 00   start:  lxi sp,0000h
; 0003  06 00              mvi b,0
; 0005  3E 08              mvi a,08h      ; SIM: mask set enable, all unmasked
; 0007  30                 sim
; 0008  FB         idle:   ei
; 0009  76                 hlt            ; wait for an interrupt
; 000A  C3 08 00           jmp 0008h          ; idle
;
; 002C  04         rst55:  inr b          ; the RST 5.5 vector
; 002D  78                 mov a,b
; 002E  D3 20              out 20h
; 0030  C9                 ret
